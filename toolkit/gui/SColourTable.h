// SPDX-License-Identifier: MIT
// The names of the shared colour table's entries (SStaticData::colours), in
// the order SStaticData::AddColours loads them. Every control that paints
// with a table colour names it from here.
#pragma once

namespace vexa {
namespace gui {
namespace colour {

enum Index : int {
    kWhite = 0,         // 255 255 255
    kYellow = 1,        // 255 255   0
    kOrange = 2,        // 255 128   0
    kBrown = 3,         // 128  64   0
    kRed = 4,           // 255   0   0
    kDarkRed = 5,       // 100   0   0
    kMaroon = 6,        //  64   0   0
    kMagenta = 7,       // 255   0 255
    kViolet = 8,        // 128   0 255
    kLavender = 9,      // 172 128 255
    kBlue = 10,         //   0   0 255
    kSkyBlue = 11,      //   0 128 255
    kCyan = 12,         //   0 255 255
    kGreen = 13,        //   0 255   0
    kDarkGreen = 14,    //   0 128   0
    kForestGreen = 15,  //   0  64   0
    kLime = 16,         // 128 255   0
    kYellowGreen = 17,  // 192 255   0
    kCream = 18,        // 255 236 200
    kGrey = 19,         // 128 128 128
    kBlack = 20,        //   0   0   0
    kSand = 21,         // 247 231 168
    kGold = 22,         // 236 213 123
    kSteel = 23,        // 138 145 150
    kSlate = 24,        //  77  81  84, the panel's and the dialogs' face
    kNearBlack = 25,    //  22  22  22
    kCharcoal = 26,     //  44  44  44
    kDarkGrey = 27,     //  66  66  66
    kDimGrey = 28,      //  90  90  90
    kCount = 29,
};

}  // namespace colour
}  // namespace gui
}  // namespace vexa
