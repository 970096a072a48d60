#pragma once

#include "masterdata/lohnartdaten.h"
#include "widgets/basedialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class TData;
class TEditableGrid;
class TNumberEdit;

// The wage-type dialog: number, name, terminal switch and export number of a wage type
// ("Allgemein") and the grid of its badges ("Lohnart Ausweise"). A badge row is stored when
// the clerk leaves it; "Übernehmen" checks and stores the wage type, "Abbrechen" takes back
// what was typed into its fields and removes a wage type the dialog created.
class TFormLohnArt : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TFormLohnArt(TData& data, QWidget* parent = nullptr);
    ~TFormLohnArt() override;

    // Opens the wage type (key 0: a new one). False when it could not be created or read.
    bool Open(int key);
    int key() const { return m_wageType.key(); }
    TLohnartDaten& wageType() { return m_wageType; }

    // Shows the dialog for the wage type; returns its key, 0 when a new one was abandoned.
    static int EditWageType(TData& data, int key, QWidget* parent);

    TNumberEdit* numberEdit() const { return m_number; }
    QLineEdit* nameEdit() const { return m_name; }
    QCheckBox* terminalBox() const { return m_terminal; }
    TNumberEdit* exportEdit() const { return m_exportNumber; }
    TEditableGrid* badgeGrid() const { return m_badgeGrid; }

    // The buttons of the badge grid.
    void AddBadge();
    void DeleteBadge();

public slots:
    void reject() override;

protected:
    bool validate() override;

private:
    QWidget* buildGeneral();
    QWidget* buildBadges();
    TLohnartDaten::Values typedValues() const;

    TData& m_data;
    TLohnartDaten m_wageType;
    TNumberEdit* m_number;
    QLineEdit* m_name;
    QCheckBox* m_terminal;
    TNumberEdit* m_exportNumber;
    TEditableGrid* m_badgeGrid = nullptr;
};
