// Text from import files made storable in the database's ISO 8859-1: what Latin-1 holds
// stays, everything else gets its nearest Latin-1 spelling.

#include "database/latin1.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(Transliteration, CharactersBeyondLatin1GetTheirNearestSpelling)
{
    struct Case { QString text; QString stored; };
    const Case cases[] = {
        {u"Müller-Weiß, Ærø"_s, u"Müller-Weiß, Ærø"_s},  // Latin-1 as it is
        {u"Šimůnek"_s, u"Simunek"_s},
        {u"Łukasz Żółć"_s, u"Lukasz Zólc"_s},              // ó is Latin-1 and stays
        {u"Œuvre 5 €"_s, u"OEuvre 5 EUR"_s},
        {u"„Bau“ – Süd"_s, u"\"Bau\" - Süd"_s},
        {u"ﬁrma"_s, u"firma"_s},                           // a ligature falls apart
        {u"Иван"_s, u"????"_s},                             // no Latin spelling at all
        {u"A😀B"_s, u"A?B"_s},                               // one mark for a surrogate pair
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString stored = db::transliterateToLatin1(c.text);
        EXPECT_EQ(stored, c.stored);
        EXPECT_TRUE(db::firstNonLatin1(stored).isNull());
    }
}

} // namespace
