// The texts of the library's result codes and the character set of the terminal display.

#include "terminal/cpttexts.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

// Codes without a text yield an empty string. The unknown ones sit at the edges of the known
// ranges: 146 and 193 beside 145 and 194, 203 and 205 in the gap before 206, 208 past the end.
// -196 shows that a negative code is not taken for its positive twin.
TEST(CptErrorText, EveryKnownCodeAndNothingElse)
{
    const struct { int code; QString text; } cases[] = {
        {145, u"Falscher Aufbau der Message."_s},
        {150, u"Falsches BitBus Kommando."_s},
        {194, u"Message zu lang."_s},
        {195, u"BBS-System nicht vorhanden."_s},
        {196, u"BBS-Node nicht vorhanden."_s},
        {197, u"Ungültige Portadresse."_s},
        {198, u"Timeout in Order Message."_s},
        {199, u"Timeout in Reply Message."_s},
        {200, u"Timeout in User Application."_s},
        {201, u"Parameter ungültig."_s},
        {202, u"Chk-Summenfehler in Hex-File."_s},
        {206, u"Dateilese oder -schreib Fehler."_s},
        {207, u"Kein Datensatz vorhanden."_s},
        {0, QString()}, {1, QString()}, {146, QString()}, {193, QString()}, {203, QString()},
        {205, QString()}, {208, QString()}, {-196, QString()}, {255, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CptErrorText(c.code), c.text) << c.code;
}

// Capital and small umlauts share one code, so ä and Ä both become U+0015, while é, Å and Ł pass
// through unchanged.
TEST(CptTerminalText, UmlautsAndSharpSBecomeTheDisplayCodes)
{
    const struct { QString text; QString shown; } cases[] = {
        {u"Müller"_s, u"M\u0019ller"_s},
        {u"äÄöÖüÜß"_s, u"\u0015\u0015\u0017\u0017\u0019\u0019\u0006"_s},
        {u"Jörg Weiß"_s, u"J\u0017rg Wei\u0006"_s},
        {u"René Ångström-Łukasz 12"_s, u"René Ångstr\u0017m-Łukasz 12"_s},
        {u"Meier"_s, u"Meier"_s},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CptTerminalText(c.text), c.shown) << c.text.toStdString();
}
