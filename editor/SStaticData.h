// Process-wide GUI data shared by every instance: the interface colours and
// the pens, brushes and fonts that drawing code creates on demand.
//
// Stand-in: the colour table and the owning lists come with the drawing code.
#pragma once

class SStaticData {
public:
    void AddColours() {}
};
