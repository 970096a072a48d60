/*
 * Shows one employee's name and number with a warning and deletes the employee after a further
 * question. Execute() creates the window, hands over the employee through SetEmployee() and shows
 * it modally; DeleteEmployee() does the work when the button is clicked. The outcome travels back
 * through the signal employeeDeleted, which sets a local flag in Execute().
 */
#include "masterdata/ui/frmmadelete.h"

#include "database/data.h"
#include "database/messages.h"
#include "masterdata/mitarbeiterloeschung.h"
#include "widgets/kindbutton.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Read with QString::fromUtf8(), so the umlauts come out right only if the compiler stores this
// literal as UTF-8.
const char kNotice[] =
    "Sie sollten einen Mitarbeiter nur löschen, wenn es sich um eine fehlerhafte Eingabe handelt.\n\n"
    "War der Mitarbeiter beschäftigt, so sollte der Vorgang  \"ausgeschieden\" verwendet werden.\n\n"
    "Mit diesem Modul wird der Mitarbeiter und seine Bezüge gelöscht.";

// A value shown in a sunken frame, with one blank before and after it.
QLabel* valueLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

QString padded(const QString& value)
{
    return QLatin1Char(' ') + value + QLatin1Char(' ');
}

} // namespace

// The labels and buttons are created with the window as parent because the central widget does not
// exist yet in the initializer list. Qt moves them to it once their layouts are installed there.
TFrmMaDelete::TFrmMaDelete(TData& data, QWidget* parent)
    : TBaseForm(QStringLiteral("TFrmMaDelete"), parent), m_data(data),
      m_nameLabel(valueLabel(QStringLiteral("lblName"), this)),
      m_numberLabel(valueLabel(QStringLiteral("lblPersonalNr"), this)),
      m_delete(new TKindButton(TButtonKind::btnLoeschen, this)),
      m_cancel(new TKindButton(TButtonKind::btnAbbrechen, this))
{
    setWindowTitle(QStringLiteral("Mitarbeiter löschen"));
    setHelpTopic(QStringLiteral("MA_Loeschen.htm"));
    m_delete->setObjectName(QStringLiteral("btnLoeschen"));
    m_cancel->setObjectName(QStringLiteral("btnAbbrechen"));

    auto* central = new QWidget(this);
    auto* names = new QGridLayout;
    names->addWidget(new QLabel(QStringLiteral("Löschen des Mitarbeiters "), central), 0, 0);
    names->addWidget(m_nameLabel, 0, 1);
    names->addWidget(new QLabel(QStringLiteral("Personal Nr."), central), 1, 0);
    names->addWidget(m_numberLabel, 1, 1, Qt::AlignLeft);
    names->setColumnStretch(1, 1);
    auto* notice = new QLabel(QString::fromUtf8(kNotice), central);
    notice->setObjectName(QStringLiteral("lblHinweis"));
    notice->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(names);
    layout->addWidget(notice, 1);
    layout->addLayout(buttons);
    setCentralWidget(central);
    resize(460, 260);

    connect(m_delete, &QPushButton::clicked, this, &TFrmMaDelete::DeleteEmployee);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    // Escape closes the window through the same close() as the cancel button, so neither way
    // deletes anything.
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(escape, &QAction::triggered, this, &QWidget::close);
    addAction(escape);
}

// Has to be called before the window is shown, since DeleteEmployee() works with the id and name
// kept here. m_name stays without the added blanks because it is quoted in the question.
void TFrmMaDelete::SetEmployee(int employeeId, const QString& number, const QString& name)
{
    m_employeeId = employeeId;
    m_name = name;
    m_nameLabel->setText(padded(name));
    m_numberLabel->setText(padded(number));
}

bool TFrmMaDelete::Execute(TData& data, int employeeId, const QString& number, const QString& name, QWidget* parent)
{
    auto* window = new TFrmMaDelete(data, parent);
    window->SetEmployee(employeeId, number, name);
    bool deleted = false;
    // The signal is emitted before the window closes, so the flag is already set when ShowModal()
    // returns. Cancelling emits nothing and leaves it false.
    connect(window, &TFrmMaDelete::employeeDeleted, window, [&deleted] { deleted = true; });
    window->ShowModal();
    return deleted;
}

void TFrmMaDelete::DeleteEmployee()
{
    const QString question = QStringLiteral("Soll der Mitarbeiter \"%1\"\rjezt wirklich gelöscht werden ?").arg(m_name);
    // "Nein" is the default button, so pressing Enter by habit does not delete.
    if (messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::No) != MsgButton::Yes)
        return;
    if (!TMitarbeiterLoeschung(m_data).Delete(m_employeeId))
        return;
    // The order matters: the lookup lists are reloaded first, so receivers of the signal already
    // find the new lists, and the window closes last.
    m_deleted = true;
    m_data.LoadLookupLists();
    emit employeeDeleted(m_employeeId);
    close();
}
