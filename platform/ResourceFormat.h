// The shape of a resource set: the built-in Japanese one and the English resource
// library export the same ids. Texts are UTF-8 in the sources; the program converts them
// to code page 932 when it loads them. Plain C structures, so that a resource library
// built separately can hand them over.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KestrelStringEntry {
    unsigned id;
    const char* text;
} KestrelStringEntry;

// Controls of a dialog template. Positions and sizes are in dialog units.
enum KestrelControlType {
    KCT_STATIC,
    KCT_ICON,
    KCT_EDIT,
    KCT_BUTTON,
    KCT_DEFBUTTON,
    KCT_CHECKBOX,
    KCT_GROUPBOX,
    KCT_LISTBOX,
    KCT_COMBOBOX,
    KCT_IPADDRESS,  // its text: the notice for a field typed above 255, "%1" the number typed
    KCT_UPDOWN  // attached to the edit control before it
};

// Control styles.
enum {
    KCS_DISABLED = 0x0001,
    KCS_MULTILINE = 0x0002,
    KCS_READONLY = 0x0004,
    KCS_VSCROLL = 0x0008,
    KCS_NUMBER = 0x0010,
    KCS_EDITABLE = 0x0020  // a combo box whose text may be typed as well as chosen
};

typedef struct KestrelControl {
    int type;
    int id;  // -1 for a static control without an id
    const char* text;
    short x, y, cx, cy;
    unsigned style;
} KestrelControl;

typedef struct KestrelDialog {
    unsigned id;
    const char* caption;
    short cx, cy;
    const KestrelControl* controls;
    size_t controlCount;
} KestrelDialog;

// A menu as a flat list in order: depth 0 items are the menu bar's popups, depth 1 their
// items, depth 2 the items of a nested popup. A popup has command 0; a separator has
// command 0 and no text.
typedef struct KestrelMenuItem {
    int depth;
    unsigned command;
    const char* text;
} KestrelMenuItem;

typedef struct KestrelMenu {
    unsigned id;
    const KestrelMenuItem* items;
    size_t itemCount;
} KestrelMenu;

typedef struct KestrelResourceTable {
    const KestrelStringEntry* strings;
    size_t stringCount;
    const KestrelDialog* dialogs;
    size_t dialogCount;
    const KestrelMenu* menus;
    size_t menuCount;
} KestrelResourceTable;

// The entry point of a resource library.
typedef const KestrelResourceTable* (*KestrelResourcesFunction)(void);
#define KESTREL_RESOURCES_SYMBOL "KestrelResources"

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <string>

// Where windows find their resources: the current resource set.
class IResourceSource {
public:
    virtual ~IResourceSource() = default;
    // Code page 932; an unknown id gives an empty text.
    virtual const std::string& LoadString(unsigned id) const = 0;
    // Null when the set has no such dialog.
    virtual const KestrelDialog* FindDialog(unsigned id) const = 0;
    virtual const KestrelMenu* FindMenu(unsigned id) const = 0;
};
#endif
