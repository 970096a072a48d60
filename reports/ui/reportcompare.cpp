/*
 * Puts two template identities side by side in a read-only grid and returns which of four answers
 * was clicked. Ask() builds the dialog, restores its placement and runs it; a click goes to
 * answerWith(), which keeps the answer and closes the window. Since reject() does nothing, Escape
 * leaves the dialog open. The columns follow the width of the grid through an event filter on its
 * viewport.
 */
#include "reports/ui/reportcompare.h"

#include "widgets/formbehaviour.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using reports::CompareAnswer;
using reports::TRepVer;

namespace {

// An invalid moment gives an empty text, so its cell stays blank.
QString momentText(const QDateTime& moment)
{
    return moment.isValid() ? moment.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString();
}

struct AnswerButton
{
    const char* caption;
    CompareAnswer answer;
};

// The order is that of the buttons on screen, and button() uses it as index into m_buttons. Each
// caption has its own shortcut letter: J, A, N and L.
const AnswerButton kAnswers[] = {
    {"&Ja", CompareAnswer::Ja},
    {"Ja für &Alle", CompareAnswer::JaFuerAlle},
    {"&Nein", CompareAnswer::Nein},
    {"Nein für A&lle", CompareAnswer::NeinFuerAlle},
};

} // namespace

// fillColumn() lists its values in this same order, and the length gives the grid its number of
// rows.
QStringList TdlgReportCompare::rowCaptions()
{
    return {QStringLiteral("Datei"),     QStringLiteral("Name"),          QStringLiteral("Autor"),
            QStringLiteral("Version"),   QStringLiteral("Kommentar"),     QStringLiteral("Bildungsdatum"),
            QStringLiteral("Änderungsdatum")};
}

TdlgReportCompare::TdlgReportCompare(const TRepVer& stored, const TRepVer& candidate, QWidget* parent)
    : QDialog(parent), m_behaviour(new TFormBehaviour(this, QStringLiteral("TdlgReportCompare"))),
      m_grid(new QTableWidget(rowCaptions().size(), 3, this))
{
    setWindowTitle(QStringLiteral("Report-Vergleich"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Alter Report"), QStringLiteral("Neuer Report")});
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport is watched rather than the dialog, because its width is what the three columns
    // have to share.
    m_grid->viewport()->installEventFilter(this);
    const QStringList captions = rowCaptions();
    for (int row = 0; row < captions.size(); ++row)
        m_grid->setItem(row, 0, new QTableWidgetItem(captions[row]));
    fillColumn(1, stored);
    fillColumn(2, candidate);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const AnswerButton& a : kAnswers) {
        auto* button = new QPushButton(QString::fromUtf8(a.caption), this);
        // Push buttons in a dialog are auto-default otherwise, and Enter could then give an answer
        // by accident.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, answer = a.answer] { answerWith(answer); });
        buttons->addWidget(button);
        // Appended in step with kAnswers, which button() relies on.
        m_buttons << button;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(new QLabel(QStringLiteral("Wollen Sie für diesen Report das Update machen?"), this));
    layout->addLayout(buttons);
    resize(620, 330);
}

CompareAnswer TdlgReportCompare::Ask(const TRepVer& stored, const TRepVer& candidate, QWidget* parent)
{
    TdlgReportCompare dialog(stored, candidate, parent);
    dialog.m_behaviour->restorePlacement();
    // The result of exec() is not needed, as the answer is kept in m_answer; that starts as Nein.
    dialog.exec();
    return dialog.answer();
}

QPushButton* TdlgReportCompare::button(CompareAnswer answer) const
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (kAnswers[i].answer == answer)
            return m_buttons[i];
    return nullptr;
}

void TdlgReportCompare::fillColumn(int column, const TRepVer& identity)
{
    // The empty fifth value holds the place of "Kommentar"; without it both dates would move up
    // one row.
    const QStringList values{identity.file,          identity.name, identity.author, identity.VersionText(), QString(),
                             momentText(identity.created), momentText(identity.changed)};
    for (int row = 0; row < values.size(); ++row)
        m_grid->setItem(row, column, new QTableWidgetItem(values[row]));
}

void TdlgReportCompare::answerWith(CompareAnswer answer)
{
    m_answer = answer;
    m_answered = true;
    // Saved before closing, as the counterpart of restorePlacement() in Ask().
    m_behaviour->savePlacement();
    QDialog::accept();
}

void TdlgReportCompare::reject()
{
    // Escape and the window's close box do not answer the question.
}

bool TdlgReportCompare::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        sizeColumns();
    // The resize is only observed; the event still goes on to the grid.
    return QDialog::eventFilter(watched, event);
}

// Shares the width 1:2:2 and leaves at least 10 pixels free. A width of 600 gives 600 / 5 - 2 =
// 118 for the captions and 236 for each report, 590 together.
void TdlgReportCompare::sizeColumns()
{
    const int width = m_grid->viewport()->width();
    const int first = width / 5 - 2;
    m_grid->setColumnWidth(0, first);
    m_grid->setColumnWidth(1, 2 * first);
    m_grid->setColumnWidth(2, 2 * first);
}
