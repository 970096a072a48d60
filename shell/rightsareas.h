#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One functional area of the access rights: its number (the position of its digit in the
// rights string), the caption of its main-window action and the tab of the rights editor.
struct TRightsArea
{
    int area = 0;
    QString label;
    QString tab;
};

// Areas 0 to 31 carry rights; the rights string has room for 64 digits.
constexpr int kRightsAreaCount = 32;

// Every area in the order of the rights editor (by tab, then row). The main window takes
// its action captions from here, so that the editor's rows read the same.
const QList<TRightsArea>& RightsAreas();
// The rights editor's tabs in their order (without "Allgemein").
QStringList RightsTabs();
// The caption of an area; empty for a number without an area.
QString RightsAreaLabel(int area);
