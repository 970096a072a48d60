/*
 * Moves hours from one time account of an employee to another on a chosen day. The picker supplies
 * the employee, and a change of employee, day or account runs showBalances, which writes the two
 * balances beside the account boxes. Transfer gathers the input into a TUmbuchung, leaves the
 * booking to m_transfers and shows the new balances if it succeeded. The widgets must exist before
 * the picker is initialised, because its selection signal is already connected by then.
 */
#include "absences/ui/frmkontoumbuch.h"

#include "database/data.h"
#include "database/formatting.h"
#include "database/userdata.h"
#include "widgets/datetimefield.h"
#include "widgets/framemitarbeiter.h"
#include "widgets/lookupcombo.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kRightsArea = 10;
constexpr int kHoursLength = 8;
constexpr int kHoursAndMinutes = 1;

// Entry 0 of the account boxes stands for no choice, and an empty box has index -1; both give 0.
// With entry 2 selected and 7 as its data, the result is 7.
int chosenAccount(const QComboBox* box)
{
    return box->currentIndex() > 0 ? box->currentData().toInt() : 0;
}

} // namespace

TFrmKontoUmbuch::TFrmKontoUmbuch(TData& data, TUserData& currentUser, QWidget* parent)
    : TBaseForm(QStringLiteral("TFrmKontoUmbuch"), parent), m_data(data), m_transfers(data),
      m_picker(new TFrameMitarbeiter(data, this))
{
    setWindowTitle(QStringLiteral("Umbuchungen Zeitkonto"));
    setHelpTopic(QStringLiteral("Konten_umbuchen.htm"));
    createToolBar();
    auto* central = new QWidget(this);
    m_info = new QLabel(central);
    m_info->setObjectName(QStringLiteral("lblInfo"));
    QFont bold = m_info->font();
    bold.setBold(true);
    m_info->setFont(bold);
    auto* right = new QVBoxLayout;
    right->addWidget(m_info);
    right->addWidget(buildFields());
    right->addStretch(1);
    auto* layout = new QHBoxLayout(central);
    layout->addWidget(m_picker, 1);
    layout->addLayout(right);
    setCentralWidget(central);

    // Connected before Init, so a selection made while the picker fills itself already reaches
    // employeeSelected. That method uses the heading, both boxes, the day field and the balance
    // labels, which is why buildFields has to come first.
    connect(m_picker, &TFrameMitarbeiter::EmployeeSelected, this, &TFrmKontoUmbuch::employeeSelected);
    m_picker->Init();
    // Both boxes get the same list, so an index means the same account in either of them.
    const QList<LookupEntry> accounts = m_data.Lookups.Strings(QLatin1Char('Z'), true);
    FillLookupStrings(m_from, accounts);
    FillLookupStrings(m_to, accounts);
    m_from->setCurrentIndex(0);
    m_to->setCurrentIndex(0);
    m_day->setDate(QDate::currentDate());
    // The day and the boxes are connected only after they have their starting values. Otherwise
    // filling them would trigger showBalances several times; the single call below does it once.
    connect(m_day, &TDateTimeField::dateChanged, this, &TFrmKontoUmbuch::showBalances);
    connect(m_from, &QComboBox::currentIndexChanged, this, &TFrmKontoUmbuch::showBalances);
    connect(m_to, &QComboBox::currentIndexChanged, this, &TFrmKontoUmbuch::showBalances);
    // The enabled state also carries the right: Transfer asks the button instead of checking the
    // user again.
    m_transfer->setEnabled(currentUser.HasRight(kRightsArea, kRightInsert));
    showBalances();
    resize(1000, 480);
}

TFrmKontoUmbuch::~TFrmKontoUmbuch() = default;

void TFrmKontoUmbuch::Execute(TData& data, TUserData& currentUser, QWidget* parent)
{
    (new TFrmKontoUmbuch(data, currentUser, parent))->ShowModal();
}

void TFrmKontoUmbuch::createToolBar()
{
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setMovable(false);
    addToolBar(toolBar);
    QAction* reset =
        toolBar->addAction(style()->standardIcon(QStyle::SP_DialogResetButton), QStringLiteral("Lösche Filterbedingungen"));
    reset->setObjectName(QStringLiteral("actFilterLoeschen"));
    // The lambda can rely on m_picker, which is created in the constructor's initialiser list,
    // before the tool bar is built.
    connect(reset, &QAction::triggered, this, [this] { m_picker->ResetFilter(); });
    QAction* leave =
        toolBar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Eingabebild verlassen"));
    leave->setObjectName(QStringLiteral("actClose"));
    connect(leave, &QAction::triggered, this, &QWidget::close);
}

// Creates the day, account, balance and hours fields but leaves the boxes empty; the constructor
// fills them after the picker is initialised.
QWidget* TFrmKontoUmbuch::buildFields()
{
    auto* box = new QGroupBox(QStringLiteral("Umbuchung"), this);
    m_day = new TDateTimeField(TDateTimeField::Kind::Date, box);
    m_day->setObjectName(QStringLiteral("dtBuchungstag"));
    m_from = new QComboBox(box);
    m_from->setObjectName(QStringLiteral("cbVonKonto"));
    m_to = new QComboBox(box);
    m_to->setObjectName(QStringLiteral("cbAufKonto"));
    for (QComboBox* account : {m_from, m_to})
        account->setMinimumContentsLength(20);
    m_fromBalance = new QLabel(box);
    m_fromBalance->setObjectName(QStringLiteral("lblVonStand"));
    m_toBalance = new QLabel(box);
    m_toBalance->setObjectName(QStringLiteral("lblAufStand"));
    m_hours = new QLineEdit(box);
    m_hours->setObjectName(QStringLiteral("edStunden"));
    m_hours->setMaxLength(kHoursLength);
    m_transfer = new QPushButton(QStringLiteral("Umbuchen"), box);
    m_transfer->setObjectName(QStringLiteral("btnUmbuchen"));
    connect(m_transfer, &QPushButton::clicked, this, &TFrmKontoUmbuch::Transfer);

    auto* from = new QHBoxLayout;
    from->addWidget(m_from, 1);
    from->addWidget(m_fromBalance);
    auto* to = new QHBoxLayout;
    to->addWidget(m_to, 1);
    to->addWidget(m_toBalance);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Buchungstag"), m_day);
    form->addRow(QStringLiteral("von Zeitkonto"), from);
    form->addRow(QStringLiteral("auf Zeitkonto"), to);
    form->addRow(QStringLiteral("Stunden"), m_hours);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(form);
    layout->addWidget(m_transfer, 0, Qt::AlignRight);
    return box;
}

void TFrmKontoUmbuch::employeeSelected(int employeeId)
{
    // An id of 0 means no employee is selected and empties the heading. The balances follow in
    // either case, since they depend on the employee too.
    m_info->setText(employeeId ? QStringLiteral("Zeitkonten für ") + m_picker->CurrentEmployeeName() : QString());
    showBalances();
}

// The balance of each chosen account on the booking day, as "h:mm".
void TFrmKontoUmbuch::showBalances()
{
    const int employee = m_picker->CurrentMaId();
    // Pairs each account box with the label next to it, so one loop body serves both sides of the
    // transfer.
    for (auto [box, label] : {std::pair{m_from, m_fromBalance}, std::pair{m_to, m_toBalance}}) {
        const int account = chosenAccount(box);
        // With no employee, no account or no valid day there is no balance to ask for. The label
        // is emptied so that the figure of an earlier choice does not remain.
        if (employee == 0 || account == 0 || !m_day->date().isValid()) {
            label->clear();
            continue;
        }
        label->setText(QStringLiteral("Stand: ")
                       + FormatMinutes(kHoursAndMinutes, m_transfers.Balance(employee, account, m_day->date())));
    }
}

bool TFrmKontoUmbuch::Transfer()
{
    // Transfer is public and can be called without a click, so a disabled button has to stop it
    // here as well.
    if (!m_transfer->isEnabled())
        return false;
    // While the day field has the focus, its typed text may not yet be its date. It is committed
    // first, and a date that cannot be committed ends the transfer before anything is booked.
    if (m_day->hasFocus() && !m_day->commit())
        return false;
    // An account left unchosen goes in as 0, and the hours go in as the typed text; Transfer of
    // m_transfers decides whether the booking takes place.
    const TUmbuchung transfer{m_picker->CurrentMaId(), m_day->date(), chosenAccount(m_from), chosenAccount(m_to),
                              m_hours->text()};
    // On failure the input stays in place for correction.
    if (!m_transfers.Transfer(transfer))
        return false;
    // The hours are emptied so that a second click does not repeat the same booking. Day and
    // accounts stay, and the balances are read again because both have just changed.
    m_hours->clear();
    showBalances();
    return true;
}

void TFrmKontoUmbuch::closeEvent(QCloseEvent* event)
{
    // The picker's list is closed first, before the base class handles the closing of the window.
    m_picker->CloseList();
    TBaseForm::closeEvent(event);
}
