// The utility's rollup page "Verrandors", in pixels.
#include "host/custcont.h"
#include "utility/verrandor_util.h"
#include "win/windows.h"

namespace verrandor {

namespace {
// The controls keep a margin of 6 on both sides: 6 + 150 + 6 gives the page width of 162, and the
// paired buttons fill the same span with a gap of 4 (6 + 73 = 79, then 83 + 73 = 156). A control
// made taller means moving each one below it.
const ModuleResources kResources{
    .dialogs =
        {
            {kUtilPanelDialog,
             "Verrandors",
             162,
             330,
             0,
             {
                 {"ScatterListBoxView", kUtilList, "", 6, 6, 150, 152, 0},
                 {CUSTBUTTONWINDOWCLASS, kUtilSelectAllButton, "Select All", 6, 162, 73, 18, 0},
                 {CUSTBUTTONWINDOWCLASS, kUtilDeselectAllButton, "Deselect All", 83, 162, 73, 18, 0},
                 {CUSTBUTTONWINDOWCLASS, kUtilTurnOffButton, "Turn Off Selected Scatters", 6, 184, 150, 18, 0},
                 {CUSTBUTTONWINDOWCLASS, kUtilTurnOnButton, "Turn On Selected Scatters", 6, 206, 150, 18, 0},
                 {CUSTBUTTONWINDOWCLASS, kUtilGenerateButton, "Generate Objects\nfrom Selected Scatters", 6, 230, 150, 30, 0},
                 {CUSTBUTTONWINDOWCLASS, kUtilSelectByPrefixButton, "Select Objects with Name\nbeginig with", 6, 266, 150, 30, 0},
                 {CUSTEDITWINDOWCLASS, kUtilPrefixEdit, "", 6, 302, 150, 16, 0},
             }},
        },
    .strings = {},
};

// Registers by being constructed during static initialisation; it stands after kResources because
// objects in one file are initialised in order.
const ResourceRegistration registration(kResources);
}  // namespace

}  // namespace verrandor
