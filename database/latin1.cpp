/*
 * Takes text across the border between QString and the ISO 8859-1 of the database in two ways. The
 * strict conversion refuses text at its first character above U+00FF, while the lenient one
 * replaces such characters. Both begin with the same search, so text that fits is not altered. A
 * replacement is looked up in a fixed table first, then derived by Unicode decomposition, and
 * becomes a question mark when neither gives anything.
 */
#include "database/latin1.h"

#include "database/dberror.h"

#include <QHash>

namespace db {

namespace {

// Letters and signs that do not decompose into a Latin-1 base letter.
const QHash<char16_t, QString>& spellings()
{
    static const QHash<char16_t, QString> table{
        {u'Œ', QStringLiteral("OE")}, {u'œ', QStringLiteral("oe")}, {u'Ł', QStringLiteral("L")},
        {u'ł', QStringLiteral("l")},  {u'Đ', QStringLiteral("D")},  {u'đ', QStringLiteral("d")},
        {u'ı', QStringLiteral("i")},  {u'ŀ', QStringLiteral("l")},  {u'Ŀ', QStringLiteral("L")},
        {u'ŉ', QStringLiteral("n")},  {u'Ŋ', QStringLiteral("N")},  {u'ŋ', QStringLiteral("n")},
        {u'Ħ', QStringLiteral("H")},  {u'ħ', QStringLiteral("h")},  {u'Ŧ', QStringLiteral("T")},
        {u'ŧ', QStringLiteral("t")},  {u'ƒ', QStringLiteral("f")},  {u'€', QStringLiteral("EUR")},
        {u'‚', QStringLiteral(",")},  {u'„', QStringLiteral("\"")}, {u'“', QStringLiteral("\"")},
        {u'”', QStringLiteral("\"")}, {u'‘', QStringLiteral("'")}, {u'’', QStringLiteral("'")},
        {u'‹', QStringLiteral("<")},  {u'›', QStringLiteral(">")},  {u'–', QStringLiteral("-")},
        {u'—', QStringLiteral("-")},  {u'…', QStringLiteral("...")}, {u'•', QStringLiteral("*")},
        {u'™', QStringLiteral("TM")}, {u'‰', QStringLiteral("o/oo")}, {u'†', QStringLiteral("+")},
        {u'ˆ', QStringLiteral("^")},  {u'˜', QStringLiteral("~")},
    };
    return table;
}

QString spellingOf(QChar c)
{
    // The table has to be asked before the decomposition, because some of its entries also
    // decompose, with another result: "ŀ" would give "l·" and "˜" a blank.
    const auto known = spellings().constFind(c.unicode());
    if (known != spellings().constEnd())
        return *known;
    // A letter with marks: its base letter, when that is a Latin-1 one ("Š" = "S" + caron).
    QString base;
    // The compatibility form also splits ligatures, so "ﬁ" gives "fi". Combining marks such as the
    // caron (U+030C) are dropped.
    for (QChar part : QString(c).normalized(QString::NormalizationForm_KD))
        if (part.unicode() <= 0xFF && part.category() != QChar::Mark_NonSpacing)
            base += part;
    return base.isEmpty() ? QStringLiteral("?") : base;
}

} // namespace

QChar firstNonLatin1(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return c;
    return {};
}

QByteArray toLatin1Checked(const QString& text)
{
    const QChar bad = firstNonLatin1(text);
    // U+0000 fits Latin-1 and is not returned as an offender, so a null QChar can only mean that
    // nothing was found.
    if (!bad.isNull())
        throw DbError(QStringLiteral("Das Zeichen \"%1\" kann in der Datenbank nicht gespeichert werden "
                                     "(nur Zeichen des Zeichensatzes ISO 8859-1 sind erlaubt).")
                          .arg(bad));
    return text.toLatin1();
}

QString transliterateToLatin1(const QString& text)
{
    if (firstNonLatin1(text).isNull())
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() <= 0xFF)
            out += c;
        else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += QLatin1Char('?');  // a character beyond the basic plane (an emoji)
            // Skips the low half, so that the pair yields one question mark and not two.
            ++i;
        } else
            out += spellingOf(c);
    }
    return out;
}

} // namespace db
