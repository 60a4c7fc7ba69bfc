// SPDX-License-Identifier: MIT
// Image labels: the logo loaded as the background, copied to the window
// from its top-left corner, and presses reported as command events.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "WidgetScreen.h"
#include "editor/images/text_logo.h"
#include "toolkit/gui/context/SDrawBitmap.h"
#include "toolkit/gui/context/SDrawDevice.h"
#include "toolkit/gui/widgets/SImageLabel.h"

namespace vexa {
namespace gui {
namespace {

void* Logo() {
    return const_cast<char**>(images::text_logo);
}

class ImageLabelTest : public testsupport::WidgetScreen {
protected:
    std::unique_ptr<SImageLabel> Make(int w, int h) {
        auto l = std::make_unique<SImageLabel>(&globals, nullptr, static_cast<int>(++ids), "logo", 0, 20,
                                               20, w, h, host.Id());
        ShowOnScreen(*l);
        return l;
    }
    void DrawNow(SImageLabel& l) {
        delivery::Hold hold;
        l.Draw(l.client);
    }
};

TEST_F(ImageLabelTest, ShowsTheTopLeftOfTheLogo) {
    auto l = Make(120, 24);
    EXPECT_EQ(l->image, nullptr);
    DrawNow(*l);  // nothing to draw yet

    l->LoadBackground(Logo(), 270, 30);
    ASSERT_NE(l->image, nullptr);
    ASSERT_NE(l->image->GetPixmap(), 0u);
    EXPECT_EQ(l->image->Width(), 270);
    ASSERT_NE(l->imageDevice, nullptr);
    EXPECT_EQ(l->imageDevice->Selected(), l->image);
    DrawNow(*l);
    const std::vector<unsigned long> shown = Pixels(l->window, 120, 24);
    EXPECT_EQ(shown, Pixels(l->image->GetPixmap(), 120, 24));
    // The logo is not one flat colour, so the comparison says something.
    EXPECT_NE(std::count(shown.begin(), shown.end(), shown.front()), static_cast<long>(shown.size()));

    // Loading again replaces the image and frees the old one.
    const Pixmap old = l->image->GetPixmap();
    l->LoadBackground(Logo(), 270, 30);
    EXPECT_FALSE(PixmapExists(old));
    DrawNow(*l);
    EXPECT_EQ(Pixels(l->window, 120, 24), shown);
}

TEST_F(ImageLabelTest, UndecodableDataLeavesAnEmptyImage) {
    auto l = Make(40, 20);
    const char* broken[] = {"not an image", nullptr};
    l->LoadBackground(const_cast<char**>(broken), 40, 20);
    ASSERT_NE(l->image, nullptr);
    EXPECT_EQ(l->image->GetPixmap(), 0u);
    DrawNow(*l);  // copies nothing, and does not fail
    XSync(dps, False);
}

TEST_F(ImageLabelTest, PressesSendCommandEvents) {
    auto l = Make(100, 30);
    l->LoadBackground(Logo(), 270, 30);
    l->AddEventListener(&listener, kEventCommand);
    input.MoveTo(60, 35);
    ExpectPressEvents(*l);
}

}  // namespace
}  // namespace gui
}  // namespace vexa
