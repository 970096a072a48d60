#include "masterdata/ui/frmbasiswerte.h"

#include "database/data.h"
#include "database/formatting.h"
#include "database/messages.h"
#include "widgets/lookupcombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <algorithm>

namespace {

const QString kMinAbsence = QStringLiteral("minimale Abwesenheitsdauer");
const QString kMaxShift = QStringLiteral("maximale Schichtlänge");
const QString kDeduction = QStringLiteral("Pauschalabzug von  Istzeit ");

QString twoDecimals(double value)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(value, 'f', 2);
}

QLineEdit* numberField(QWidget* parent, const char* name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setMaxLength(16);
    field->setMaximumWidth(100);
    return field;
}

} // namespace

TFrmBasisWerte::TFrmBasisWerte(TData& data, QWidget* parent)
    : TBaseDialog(QStringLiteral("TFrmBasisWerte"), parent), m_data(data)
{
    setWindowTitle(QStringLiteral("Systemeinstellungen - Basiswerte"));
    setHelpTopic(QStringLiteral("Basiswerte.htm"));
    auto* box = new QGroupBox(QStringLiteral(" Grundeinstellungen "), this);
    m_minAbsence = numberField(box, "MINABWESEND");
    m_maxShift = numberField(box, "MAXSCHICHT");
    m_deduction = numberField(box, "PAUSCHALAB");
    m_user = new QLineEdit(box);
    m_user->setObjectName(QStringLiteral("ANWENDER"));
    m_user->setMaxLength(kAnwenderMaxLength);
    m_surcharge = new QCheckBox(QStringLiteral("Zuschlagsberechnung"), box);
    m_wageType = new QCheckBox(QStringLiteral("Lohnart bei \"Auftrag Beginn\" erzwingen"), box);
    m_holidayWageType = new QComboBox(box);
    m_holidayWageType->setObjectName(QStringLiteral("FEIERTAGLOHNART"));
    FillLookupStrings(m_holidayWageType, data.Lookups.Strings(QLatin1Char('O'), true));
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(kMinAbsence, box), 0, 0);
    grid->addWidget(m_minAbsence, 0, 1);
    grid->addWidget(new QLabel(kMaxShift, box), 1, 0);
    grid->addWidget(m_maxShift, 1, 1);
    grid->addWidget(new QLabel(kDeduction, box), 2, 0);
    grid->addWidget(m_deduction, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("(min)"), box), 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Anwenderbezeichnung"), box), 3, 0);
    grid->addWidget(m_user, 3, 1, 1, 2);
    grid->addWidget(m_surcharge, 4, 0, 1, 3);
    grid->addWidget(m_wageType, 5, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Lohnart für Feiertage"), box), 6, 0);
    grid->addWidget(m_holidayWageType, 6, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    contentLayout()->addWidget(box);
    contentLayout()->addStretch(1);
    showValues(ReadBasisWerte(data));
}

void TFrmBasisWerte::Execute(TData& data, QWidget* parent)
{
    TFrmBasisWerte dialog(data, parent);
    dialog.exec();
}

void TFrmBasisWerte::showValues(const TBasisWerte& values)
{
    m_minAbsence->setText(twoDecimals(values.minAbwesend));
    m_maxShift->setText(twoDecimals(values.maxSchicht));
    m_deduction->setText(twoDecimals(values.pauschalab));
    m_user->setText(values.anwender);
    m_surcharge->setChecked(values.zuschlag);
    m_wageType->setChecked(values.lohnartErzwingen);
    // A wage type deleted since is no entry: the box shows none.
    m_holidayWageType->setCurrentIndex(std::max(m_holidayWageType->findData(values.feiertagLohnart), 0));
}

bool TFrmBasisWerte::readNumber(QLineEdit* field, const QString& caption, double& value)
{
    if (const std::optional<double> number = TryParseNumber(field->text())) {
        value = *number;
        return true;
    }
    messages().error(QStringLiteral("\"%1\" ist keine Zahl.\rBitte geben Sie bei \"%2\" eine Zahl ein, zum Beispiel 7,5.")
                         .arg(field->text().trimmed(), caption.trimmed()));
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    return false;
}

bool TFrmBasisWerte::validate()
{
    TBasisWerte values;
    if (!readNumber(m_minAbsence, kMinAbsence, values.minAbwesend) || !readNumber(m_maxShift, kMaxShift, values.maxSchicht)
        || !readNumber(m_deduction, kDeduction, values.pauschalab))
        return false;
    if (const QString problem = AnwenderProblem(m_user->text()); !problem.isEmpty()) {
        messages().error(problem);
        m_user->setFocus(Qt::OtherFocusReason);
        return false;
    }
    values.anwender = m_user->text().trimmed();
    values.zuschlag = m_surcharge->isChecked();
    values.lohnartErzwingen = m_wageType->isChecked();
    values.feiertagLohnart = m_holidayWageType->currentData().toInt();
    WriteBasisWerte(m_data, values);
    return true;
}
