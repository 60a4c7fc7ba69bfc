// SPDX-License-Identifier: MIT
// Listing program names by index, or by switching to each program for plug-ins that do not
// answer the indexed query, and then switching back.
#include "tools/vsthost/ProgramNames.h"

namespace vsthost {

std::vector<std::string> readProgramNames(Plugin& plugin) {
    std::vector<std::string> names;
    if (plugin.effect() == nullptr) return names;
    const VstInt32 count = plugin.effect()->numPrograms;
    const VstIntPtr current = plugin.dispatch(effGetProgram);
    bool switched = false;
    for (VstInt32 i = 0; i < count; ++i) {
        VstIntPtr answer = 0;
        std::string name = plugin.programNameIndexed(i, &answer);
        if (answer == 0) {
            plugin.dispatch(effSetProgram, 0, i);
            name = plugin.programName();
            switched = true;
        }
        names.push_back(name);
    }
    if (switched) plugin.dispatch(effSetProgram, 0, current);
    return names;
}

}  // namespace vsthost
