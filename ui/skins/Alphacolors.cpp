/*
 * Thin getters over the newest skin manager's palette by index; the named ones pick the entries
 * the program's drawing uses.
 */
#include "ui/skins/Alphacolors.h"

#include "ui/skins/SkinManager.h"

QColor SkinPaletteColor(int index) { return TsSkinManager::Instance()->Palette(index); }
QColor SkinMainColor() { return SkinPaletteColor(pcMainColor); }
QColor SkinLabelTextColor() { return SkinPaletteColor(pcLabelText); }
QColor SkinEditTextColor() { return SkinPaletteColor(pcEditText); }
QColor SkinEditBGColor() { return SkinPaletteColor(pcEditBG); }
