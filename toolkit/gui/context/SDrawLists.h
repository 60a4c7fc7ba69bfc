// SPDX-License-Identifier: MIT
// Lists of pens, brushes and fonts. The plain lists point at elements owned
// elsewhere; the Owned variants delete their elements when they go.
//
// The process-wide lists grow from drawing code on every thread that paints
// (the idle thread's refreshes and whichever thread delivers X events, for
// every open editor), so growth and lookup take the list's lock: an element,
// once in, keeps its place, and a search-then-append is one step, so two
// threads asking for the same new colour get the same element.
#pragma once

#include <vector>

#include "toolkit/gui/context/SDrawBrush.h"
#include "toolkit/gui/context/SDrawFont.h"
#include "toolkit/gui/context/SDrawPen.h"
#include "toolkit/threading/SMutex.h"

namespace vexa {
namespace gui {
namespace context {

template <class T>
class SDrawList {
public:
    SDrawList() = default;
    virtual ~SDrawList() = default;
    SDrawList(const SDrawList&) = delete;
    SDrawList& operator=(const SDrawList&) = delete;

    int Count() const {
        threading::SLockGuard guard(lock);
        return static_cast<int>(items.size());
    }
    // Null outside the list.
    T* Get(int index) const {
        threading::SLockGuard guard(lock);
        if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
        return items[static_cast<unsigned>(index)];
    }
    void Append(T* item) {
        threading::SLockGuard guard(lock);
        items.push_back(item);
    }

protected:
    // The first element `match` accepts; otherwise `make()` is appended and
    // returned.
    template <class Match, class Make>
    T* FindOrAppend(Match match, Make make) {
        threading::SLockGuard guard(lock);
        for (T* item : items)
            if (item && match(*item)) return item;
        T* made = make();
        items.push_back(made);
        return made;
    }
    void DeleteAll() {
        threading::SLockGuard guard(lock);
        for (T*& item : items) {
            delete item;
            item = nullptr;
        }
        items.clear();
    }

private:
    mutable threading::SMutexOS lock;
    std::vector<T*> items;
};

class SPenList : public SDrawList<SDrawPen> {
public:
    // The first pen of this colour, whatever its width and style; else a new
    // solid pen of width 1.
    SDrawPen* FindColour(int colour) {
        return FindOrAppend([colour](const SDrawPen& p) { return p.colour == colour; },
                            [colour] { return new SDrawPen(colour, 1, false); });
    }
};

class SBrushList : public SDrawList<SDrawBrush> {
public:
    // The first brush painting this colour; else a new solid brush.
    SDrawBrush* FindColour(int colour) {
        return FindOrAppend([colour](const SDrawBrush& b) { return b.Effective() == colour; },
                            [colour] { return new SDrawBrush(colour, -1, nullptr); });
    }
};

class SFontList : public SDrawList<SDrawFont> {
public:
    // The first font of this size, weight and slant; else a new one of the
    // built-in family, loaded now.
    SDrawFont* FindFont(int size, bool bold, bool italic) {
        return FindOrAppend(
            [=](const SDrawFont& f) { return f.size == size && f.bold == bold && f.italic == italic; },
            [=] { return new SDrawFont(size, bold, italic, false, nullptr); });
    }
};

class SPenListOwned : public SPenList {
public:
    ~SPenListOwned() override { DeleteAll(); }
};

class SBrushListOwned : public SBrushList {
public:
    ~SBrushListOwned() override { DeleteAll(); }
};

class SFontListOwned : public SFontList {
public:
    ~SFontListOwned() override { DeleteAll(); }
};

}  // namespace context
}  // namespace gui
}  // namespace vexa
