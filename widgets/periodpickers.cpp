#include "widgets/periodpickers.h"

#include <QDate>
#include <QDateEdit>

QDateEdit* NewDatePicker(QWidget* parent)
{
    auto* picker = new QDateEdit(parent);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return picker;
}

void StartWithCurrentMonth(QDateEdit* from, QDateEdit* to)
{
    const QDate today = QDate::currentDate();
    from->setDate(QDate(today.year(), today.month(), 1));
    to->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    QObject::connect(from, &QDateEdit::dateChanged, to, [to](const QDate& day) {
        if (day.day() == 1)
            to->setDate(QDate(day.year(), day.month(), day.daysInMonth()));
    });
}
