// Window-wide accelerators and mnemonics: the event loop offers each key
// press to HandleMnemonic, which activates a matching button or moves the
// focus to the field a matching label names, anywhere in the key's window.
#pragma once

#include <X11/Intrinsic.h>

// True when the key press matched a button's accelerator or a label's
// mnemonic in the window of `widget` and was used; the caller then drops it.
Boolean HandleMnemonic(Widget widget, XKeyEvent event);

// An accelerator in translation syntax ("Shift Ctrl<Key>k"): whether it
// names a key at all ("<Key>"), the key (NoSymbol when the name after
// "<Key>" is no keysym) and the modifiers it names (Ctrl, Shift, Alt).
struct AcceleratorKey {
  bool named = false;
  KeySym keysym = NoSymbol;
  unsigned int modifiers = 0;
};
AcceleratorKey ParseAccelerator(const char* accelerator);

// Depth-first search below `widget` for a label or button matching the key
// (keysym and its lower- and upper-case forms); acts on the first match.
bool SearchMnemonic(Widget widget, KeySym keysym, KeySym lower, KeySym upper,
                    const XKeyEvent* event);
// Activates `widget` as if its space key had been pressed; the focus
// returns to where it was.
void ActivateByMnemonic(Widget widget, const XKeyEvent* event);
// Moves the focus into the field beside or below `label`; false when none.
bool FocusLabelTarget(Widget label);
// Moves the focus into `widget` (into its first usable descendant when it is
// a manager); false when nothing there takes the focus.
bool FocusInto(Widget widget, bool descending);
