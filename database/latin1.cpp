#include "database/latin1.h"

#include "database/dberror.h"

namespace db {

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
    if (!bad.isNull())
        throw DbError(QStringLiteral("Das Zeichen \"%1\" kann in der Datenbank nicht gespeichert werden "
                                     "(nur Zeichen des Zeichensatzes ISO 8859-1 sind erlaubt).")
                          .arg(bad));
    return text.toLatin1();
}

} // namespace db
