#pragma once
// Windows: creation and destruction, the window tree, z-order, focus,
// capture, the modal window and the dialog-item walk.
#include <cstdint>
#include <string_view>

#include "cpmsrc/rud_types.h"

namespace mivora::rud {

inline constexpr WindowHandle kInsertFirst = 0;
inline constexpr WindowHandle kInsertLast = 0xFFFF;

// rect is relative to the parent's top-left corner.  The text is not copied
// (at most 255 characters are used).  Returns 0 on failure.
WindowHandle createWindow(WindowHandle parent, std::uint16_t classId, std::int16_t id, std::uint32_t style,
                          std::string_view text, const Rect& rect, std::uint16_t templateId,
                          WindowHandle insertBehind, MParam createParam);
int destroyWindow(WindowHandle hwnd);

void setWindowBits(WindowHandle hwnd, std::uint32_t mask, std::uint32_t value);
int setWindowText(WindowHandle hwnd, std::string_view text);
int showWindowTree(WindowHandle hwnd, bool show);
void moveWindowTree(WindowHandle hwnd, int dx, int dy);
void invalidateWindowTree(WindowHandle hwnd);

// The upper-case character after the first '~', or -1.
std::int16_t mnemonicOf(std::string_view text);

enum WindowRelation : int { QW_PARENT = 1, QW_FIRSTCHILD = 2, QW_NEXTSIBLING = 3, QW_PREVSIBLING = 4, QW_FRAME = 5 };
WindowHandle queryWindow(WindowHandle hwnd, int relation);
WindowHandle windowFromId(WindowHandle parent, std::int16_t id);
bool isDescendant(WindowHandle ancestor, WindowHandle hwnd);
// Top-down search of the z-order for a visible, enabled window holding the point.
WindowHandle windowFromPoint(Point p);

// Focus and the active frame.
bool setFocus(WindowHandle hwnd);
WindowHandle queryFocus();
WindowHandle queryActiveFrame();
WindowHandle queryActiveClient();
WindowHandle setActiveClient(WindowHandle hwnd);
void setCapture(WindowHandle hwnd);
WindowHandle queryCapture();
WindowHandle setModalWindow(WindowHandle hwnd);
WindowHandle queryModalWindow();

// z-order, for inspection: the window above / below hwnd, and the ends.
WindowHandle zOrderTop();
WindowHandle zOrderBottom();

enum DialogItemCode : int {
  EDI_FIRSTTABITEM = 0,
  EDI_LASTTABITEM = 1,
  EDI_NEXTTABITEM = 2,
  EDI_PREVTABITEM = 3,
  EDI_FIRSTGROUPITEM = 4,
  EDI_LASTGROUPITEM = 5,
  EDI_NEXTGROUPITEM = 6,
  EDI_PREVGROUPITEM = 7,
  EDI_NEXTSIBLING = 10,
};
WindowHandle enumDialogItem(WindowHandle parent, WindowHandle item, int code);
WindowHandle nextFocusItem(WindowHandle parent, WindowHandle from, int code);

// Sends MSG_MENU_END to the menu bar.
void closeMenus();

}  // namespace mivora::rud
