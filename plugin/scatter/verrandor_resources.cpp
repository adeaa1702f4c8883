// The plug-in's resources: its dialog templates, in pixels.
#include "host/custcont.h"
#include "scatter/verrandor_base_dlg_proc.h"
#include "win/windows.h"

namespace verrandor {

namespace {
constexpr DWORD kCheckBox = BS_AUTOCHECKBOX | WS_TABSTOP;

const ModuleResources kResources{
    .dialogs =
        {
            {114,
             "Base Param",
             162,
             330,
             0,
             {
                 {"ObjectListBoxView", kObjectList, "", 6, 6, 150, 152, 0},
                 {CUSTBUTTONWINDOWCLASS, kPickObjectsButton, "Pick", 6, 162, 48, 20, 0},
                 {CUSTBUTTONWINDOWCLASS, kAddByListButton, "List", 57, 162, 48, 20, 0},
                 {CUSTBUTTONWINDOWCLASS, kDeleteObjectsButton, "Delete", 108, 162, 48, 20, 0},
                 {"Static", kProbabilityLabel, "Probability", 6, 190, 70, 14, SS_LEFT},
                 {"Static", kMaskLabel, "Mask", 6, 210, 40, 14, SS_LEFT},
                 {CUSTBUTTONWINDOWCLASS, kMaskButton, "None", 50, 208, 88, 18, 0},
                 {"Button", kMaskOnCheckBox, "", 142, 210, 14, 14, kCheckBox},
                 {"Button", kHelpPicturesButton, "Show Help Pictures", 6, 234, 150, 16, 0},
                 {"Button", kResetSettingsButton, "Reset All Settings to Default", 6, 252, 150, 16, 0},
                 {"Button", kCollapseButton, "Collapse to Single Mesh", 6, 270, 150, 16, 0},
                 {"Button", kSelectDependencesButton, "Select All Dependences", 6, 288, 150, 16, 0},
                 {"Button", kConvertToPainterButton, "Convert to VerrandorPainter", 6, 306, 150, 16, 0},
             }},
        },
    .strings = {},
};

const ResourceRegistration registration(kResources);
}  // namespace

}  // namespace verrandor
