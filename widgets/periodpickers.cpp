/*
 * Creates date and time fields and keeps the two ends of a period consistent.
 */
#include "widgets/periodpickers.h"

#include "database/messages.h"

TDateTimeField* NewDatePicker(QWidget* parent)
{
    return new TDateTimeField(TDateTimeField::Kind::Date, parent);
}

TDateTimeField* NewTimePicker(QWidget* parent)
{
    return new TDateTimeField(TDateTimeField::Kind::Time, parent);
}

void StartWithCurrentMonth(TDateTimeField* from, TDateTimeField* to)
{
    const QDate today = QDate::currentDate();
    from->setDate(QDate(today.year(), today.month(), 1));
    to->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    // With the "bis" field as context the connection ends when either field is destroyed, so the
    // captured pointer is not used after that. For 01.02.2024 it sets 29.02.2024.
    QObject::connect(from, &TDateTimeField::dateChanged, to, [to](const QDate& day) {
        if (day.day() == 1)
            to->setDate(QDate(day.year(), day.month(), day.daysInMonth()));
    });
}

bool AcceptPeriod(TDateTimeField* from, TDateTimeField* to)
{
    // Both texts must be taken over before the dates are compared; when "von" fails, "bis" is not
    // committed at all.
    if (!from->commit() || !to->commit())
        return false;
    if (to->date() >= from->date())
        return true;
    messages().warning(QStringLiteral("Der Zeitraum endet am %1 vor seinem Anfang am %2.\n"
                                      "Bitte ein Ende wählen, das nicht vor dem Anfang liegt.")
                           .arg(to->date().toString(QStringLiteral("dd.MM.yyyy")),
                                from->date().toString(QStringLiteral("dd.MM.yyyy"))));
    to->setFocus(Qt::OtherFocusReason);
    to->selectAll();
    return false;
}
