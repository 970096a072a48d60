#pragma once

#include "shell/designlook.h"

#include <QColor>
#include <QFont>

class QWidget;

// A label counts as a caption field (a caption with background colour, border and font of
// its own) when it has a frame, or when this dynamic property is true. The look marks every
// caption field it styled, so that a field left without border stays one.
constexpr const char* kCaptionFieldProperty = "captionField";

// Styles every control of the window by its kind from the look: page controls, group boxes,
// caption fields, radio buttons, edit, number and date fields, combo boxes, memos, tool and
// dialog buttons, check lists and grids. A control whose "tag" property is negative keeps
// its own look; controls inside compound controls (a combo's list, a grid's editors) and
// other windows are left alone. Captions of group boxes, caption fields and plain tool
// buttons lose their "&"; dialog buttons keep their accelerator. The focused control keeps
// the focus. Running it again with the same look changes nothing.
void ApplyLook(QWidget* window, const TDesignLook& look);

// A stored colour on this screen: an RGB value as it is, a system colour from the
// application's palette.
QColor DesignColor(int color);
// The stored form of an RGB colour.
int DesignColorOf(const QColor& color);
// The font of the look; a face this system lacks is replaced by the font system's choice.
QFont DesignQFont(const TDesignFont& font);
// A font chosen in the font dialog, in the look's form, with the colour given.
TDesignFont DesignFontOf(const QFont& font, int color);
