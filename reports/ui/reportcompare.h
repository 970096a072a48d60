#pragma once

#include "reports/store/reportstore.h"

#include <QDialog>

class QTableWidget;
class TFormBehaviour;

// The question of the template update when a file's template differs from the stored one
// ("Report-Vergleich"): both identities side by side and the four answers. The dialog
// closes only through one of its buttons.
class TdlgReportCompare : public QDialog
{
    Q_OBJECT
public:
    TdlgReportCompare(const reports::TRepVer& stored, const reports::TRepVer& candidate, QWidget* parent = nullptr);

    // Shows the dialog modally and returns the answer.
    static reports::CompareAnswer Ask(const reports::TRepVer& stored, const reports::TRepVer& candidate,
                                      QWidget* parent = nullptr);

    reports::CompareAnswer answer() const { return m_answer; }
    QTableWidget* grid() const { return m_grid; }
    // The button of an answer.
    QPushButton* button(reports::CompareAnswer answer) const;

    // The row captions of the grid, top to bottom.
    static QStringList rowCaptions();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillColumn(int column, const reports::TRepVer& identity);
    void answerWith(reports::CompareAnswer answer);
    void sizeColumns();

    TFormBehaviour* m_behaviour;
    QTableWidget* m_grid;
    QList<QPushButton*> m_buttons;
    reports::CompareAnswer m_answer = reports::CompareAnswer::Nein;
    bool m_answered = false;
};
