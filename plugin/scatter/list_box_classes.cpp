#include "scatter/list_box_classes.h"

namespace verrandor {

namespace {
// The list views draw nothing and keep no state until their rollouts exist.
LRESULT EmptyListViewProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
}  // namespace

const ListBoxWindowClass kListBoxWindowClasses[4] = {
    {"ObjectListBoxView", EmptyListViewProc},
    {"PainterListBoxView", EmptyListViewProc},
    {"ScatterListBoxView", EmptyListViewProc},
    {"SurfaceListBoxView", EmptyListViewProc},
};

}  // namespace verrandor
