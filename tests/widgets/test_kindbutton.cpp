// Buttons of a kind: symbol and default caption come with the kind, and a button keeps its
// own caption unless it takes the default.

#include "widgets/kindbutton.h"
#include "widgets/basedialog.h"
#include "widgets/viewwork.h"

#include <gtest/gtest.h>

namespace {

// Checks the table that gives each button kind its caption and symbol, then the buttons that use
// it, and last the dialogs built on those buttons. A kind set on a button supplies the symbol at
// once, while the caption depends on two flags: whether the default is taken and whether a caption
// is shown at all.
TEST(ButtonKinds, EveryKindButCustomHasASymbolAndACaption)
{
    struct Case { TButtonKind kind; const char* caption; const char* symbol; };
    // Symbol names need not match the kind: btnStarten uses the symbol btnUebernehmen.
    const Case cases[] = {
        {TButtonKind::btnAbbrechen, "&Abbrechen", "btnAbbrechen"},
        {TButtonKind::btnHelfen, "&Hilfe", "btnHilfe"},
        {TButtonKind::btnLetzer, "&Letzter Datensatz", "btnLetzter"},
        {TButtonKind::btnStarten, "&Starten", "btnUebernehmen"},
        {TButtonKind::btnVerbuchen, "&Verbuchen", "btnBearbeiten"},
        {TButtonKind::btnLoeschen, "&Löschen", "btnLoeschen"},
        {TButtonKind::btnCustom, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(ButtonKindCaption(c.kind), QString::fromUtf8(c.caption));
        EXPECT_EQ(ButtonKindSymbolName(c.kind), QString::fromLatin1(c.symbol));
        EXPECT_EQ(ButtonKindSymbol(c.kind).isNull(), c.kind == TButtonKind::btnCustom);
    }
    // Walks the enum by number, so the kinds from btnAbbrechen to btnVorschau must stay contiguous
    // and btnCustom must lie outside them. A kind added after btnVorschau would not be reached.
    for (int k = int(TButtonKind::btnAbbrechen); k <= int(TButtonKind::btnVorschau); ++k) {
        EXPECT_FALSE(ButtonKindCaption(TButtonKind(k)).isEmpty()) << k;
        EXPECT_FALSE(ButtonKindSymbol(TButtonKind(k)).isNull()) << k;
    }
}

TEST(ButtonKinds, SettingTheKindFollowsTheCaptionFlags)
{
    TKindButton fresh;
    EXPECT_EQ(fresh.kind(), TButtonKind::btnCustom);
    EXPECT_TRUE(fresh.showsCaption());
    EXPECT_FALSE(fresh.takesDefaultCaption());

    fresh.setText(QStringLiteral("&Start Abrechnung"));
    fresh.setKind(TButtonKind::btnStarten);
    EXPECT_EQ(fresh.text(), QStringLiteral("&Start Abrechnung")) << "its own caption stays";
    EXPECT_FALSE(fresh.icon().isNull());

    // The flag acts on the kind already set, without another setKind.
    fresh.setTakesDefaultCaption(true);
    EXPECT_EQ(fresh.text(), QStringLiteral("&Starten"));
    fresh.setShowsCaption(false);
    EXPECT_TRUE(fresh.text().isEmpty());
    // A hidden caption moves to the tool tip without its "&" mnemonic.
    EXPECT_EQ(fresh.toolTip(), QStringLiteral("Starten"));

    TKindToolButton tool(TButtonKind::btnDrucken);
    EXPECT_EQ(tool.toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_TRUE(tool.autoRaise());
    EXPECT_FALSE(tool.icon().isNull());
}

TEST(ButtonKinds, TheBaseWindowsUseThem)
{
    TBaseDialog dialog(QStringLiteral("TestDialog"));
    EXPECT_EQ(dialog.okButton()->text(), QStringLiteral("&Übernehmen"));
    EXPECT_FALSE(dialog.okButton()->icon().isNull());
    EXPECT_FALSE(dialog.cancelButton()->icon().isNull());

    TViewWork work;
    EXPECT_EQ(work.button()->kind(), TButtonKind::btnAbbrechen);
    // Finishing turns the same button from cancelling to closing, and its caption follows the
    // kind.
    work.Finished();
    EXPECT_EQ(work.button()->kind(), TButtonKind::btnSchliessen);
    EXPECT_EQ(work.button()->text(), QStringLiteral("&Schließen"));
}

} // namespace
