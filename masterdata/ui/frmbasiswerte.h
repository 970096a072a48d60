#pragma once

#include "masterdata/basiswerte.h"
#include "widgets/basedialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TData;

// "Systemeinstellungen - Basiswerte": the base values of the installation. The three numbers
// take a decimal comma or point ("7,5" and "7.5" both give 7.5); a text that is no number is
// refused with a message, the field keeps the focus and nothing is stored. The wage type of
// the holidays is chosen from the wage types; the empty entry exports no holidays. "Übernehmen"
// stores all values, "Abbrechen" changes nothing.
class TFrmBasisWerte : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TFrmBasisWerte(TData& data, QWidget* parent = nullptr);

    // Shows the dialog modally.
    static void Execute(TData& data, QWidget* parent);

    QLineEdit* minAbsenceEdit() const { return m_minAbsence; }
    QLineEdit* maxShiftEdit() const { return m_maxShift; }
    QLineEdit* deductionEdit() const { return m_deduction; }
    QLineEdit* userEdit() const { return m_user; }
    QCheckBox* surchargeBox() const { return m_surcharge; }
    QCheckBox* wageTypeBox() const { return m_wageType; }
    QComboBox* holidayWageTypeBox() const { return m_holidayWageType; }

protected:
    bool validate() override;

private:
    void showValues(const TBasisWerte& values);
    // The number typed into a field, or nothing after telling the clerk.
    bool readNumber(QLineEdit* field, const QString& caption, double& value);

    TData& m_data;
    QLineEdit* m_minAbsence;
    QLineEdit* m_maxShift;
    QLineEdit* m_deduction;
    QLineEdit* m_user;
    QCheckBox* m_surcharge;
    QCheckBox* m_wageType;
    QComboBox* m_holidayWageType;
};
