/*
 * A modal dialog with two tabs that turns either ten impact entries or a total of points and a
 * shot count into a score, leaving the parsing, checks and arithmetic to ScoreCalc. The
 * constructor builds both tabs and the bottom buttons, then connects them, so every button exists
 * before it is wired. The dialog filters every input edit itself: keys are accepted, replaced or
 * refused as they are typed, and text that does not parse is cleared when focus leaves. Each
 * Calculer button fills its own tab's read-only result field. Result() reads the active tab's
 * field, and RunScoreCalculator returns that text only when Insert accepts the dialog.
 */
#include "charts/formcalculscore.h"

#include "charts/scorecalc.h"
#include "core/numformat.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "widgets/editrules.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Builds a read-only field in bold navy, so both tabs show their result the same way and nothing
// can be typed into it.
QLineEdit *ResultEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    QFont f = edit->font();
    f.setBold(true);
    edit->setFont(f);
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, QColor(0, 0, 128)); // navy
    edit->setPalette(p);
    return edit;
}

} // namespace

// The tab builders and BuildButtons create every button that the connects below use, so those
// calls must come first; FormCreate runs last, once all widgets exist.
TFormCalculScore::TFormCalculScore(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCalculScore"));
    setWindowTitle(QStringLiteral("Calcul du score"));

    PanelTitle = new QLabel(QStringLiteral("Calcul du score"), this);
    PanelTitle->setObjectName(QStringLiteral("PanelTitle"));
    PanelTitle->setAlignment(Qt::AlignCenter);
    PanelTitle->setFrameShape(QFrame::Panel);
    PanelTitle->setFrameShadow(QFrame::Raised);
    PanelTitle->setMinimumHeight(36);
    QFont bold = PanelTitle->font();
    bold.setBold(true);
    PanelTitle->setFont(bold);

    PageControlScore = new QTabWidget(this);
    PageControlScore->setObjectName(QStringLiteral("PageControlScore"));
    const QIcon yes = style()->standardIcon(QStyle::SP_DialogYesButton);
    PageControlScore->addTab(BuildDetailTab(yes), QStringLiteral("Calcul détaillé"));
    PageControlScore->addTab(BuildSimpleTab(yes), QStringLiteral("Calcul simplifié"));
    QHBoxLayout *buttons = BuildButtons();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PanelTitle);
    layout->addWidget(PageControlScore, 1);
    layout->addLayout(buttons);

    connect(ButtonCalculDetail, &QPushButton::clicked, this, &TFormCalculScore::ButtonCalculDetailClick);
    connect(ButtonCalculSimple, &QPushButton::clicked, this, &TFormCalculScore::ButtonCalculSimpleClick);
    connect(ButtonEffacer, &QPushButton::clicked, this, &TFormCalculScore::ButtonEffacerClick);
    connect(ButtonCalculatrice, &QPushButton::clicked, this, &TFormCalculScore::ButtonCalculatriceClick);
    // Insert only accepts the dialog; the text it inserts is read afterwards through Result().
    connect(ButtonInsert, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    FormCreate();
}

// The ten impacts, the result and the clearing button.
QWidget *TFormCalculScore::BuildDetailTab(const QIcon &yes)
{
    TabDetail = new QWidget;
    TabDetail->setObjectName(QStringLiteral("TabDetail"));
    auto *impacts = new QGridLayout;
    // The impacts sit in two columns of five: i = 0..4 go in grid columns 0–1, and i = 5..9 go in
    // columns 2–3. For example impact 7 (i = 6) lands on row 1, with its label in column 2 and its
    // edit in column 3.
    for (int i = 0; i < ScoreCalc::ImpactCount; ++i) {
        auto *edit = new QLineEdit(TabDetail);
        edit->setObjectName(QStringLiteral("EditImpact%1").arg(i + 1));
        // The dialog watches this edit's key presses and focus loss in eventFilter, where it
        // counts as a decimal edit.
        edit->installEventFilter(this);
        auto *label = new QLabel(QStringLiteral("Impact %1").arg(i + 1), TabDetail);
        label->setBuddy(edit);
        const int col = (i / 5) * 2;
        impacts->addWidget(label, i % 5, col);
        impacts->addWidget(edit, i % 5, col + 1);
        // EditImpact keeps the edits in impact order, and ButtonCalculDetailClick relies on it.
        // The array has ten slots, so ScoreCalc::ImpactCount must not exceed ten.
        EditImpact[i] = edit;
    }
    ButtonCalculDetail = new QPushButton(yes, QStringLiteral("&Calculer"), TabDetail);
    ButtonCalculDetail->setObjectName(QStringLiteral("ButtonCalculDetail"));
    // Without auto-default, focusing this button does not take the default role from Insert.
    ButtonCalculDetail->setAutoDefault(false);
    EditResultatDetail = ResultEdit(TabDetail, QStringLiteral("EditResultatDetail"));
    auto *labelDetail = new QLabel(QStringLiteral("Résultat"), TabDetail);
    labelDetail->setBuddy(EditResultatDetail);
    LabelInfo = new QLabel(TabDetail);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    ButtonEffacer = new QPushButton(QStringLiteral("Tout Effacer"), TabDetail);
    ButtonEffacer->setObjectName(QStringLiteral("ButtonEffacer"));
    ButtonEffacer->setAutoDefault(false);
    auto *detailRight = new QVBoxLayout;
    detailRight->addWidget(ButtonCalculDetail);
    detailRight->addWidget(labelDetail);
    detailRight->addWidget(EditResultatDetail);
    detailRight->addWidget(LabelInfo);
    detailRight->addStretch();
    detailRight->addWidget(ButtonEffacer);
    auto *detail = new QHBoxLayout(TabDetail);
    detail->addLayout(impacts);
    detail->addLayout(detailRight);
    return TabDetail;
}

// The total of points and the number of shots.
QWidget *TFormCalculScore::BuildSimpleTab(const QIcon &yes)
{
    TabSimplifie = new QWidget;
    TabSimplifie->setObjectName(QStringLiteral("TabSimplifie"));
    EditPoints = new QLineEdit(TabSimplifie);
    EditPoints->setObjectName(QStringLiteral("EditPoints"));
    // EditPoints is filtered as a decimal edit, and EditNbTirs below as the one integer edit (see
    // IsDecimalEdit).
    EditPoints->installEventFilter(this);
    EditNbTirs = new QLineEdit(TabSimplifie);
    EditNbTirs->setObjectName(QStringLiteral("EditNbTirs"));
    EditNbTirs->installEventFilter(this);
    ButtonCalculSimple = new QPushButton(yes, QStringLiteral("&Calculer"), TabSimplifie);
    ButtonCalculSimple->setObjectName(QStringLiteral("ButtonCalculSimple"));
    ButtonCalculSimple->setAutoDefault(false);
    EditResultatSimplifie = ResultEdit(TabSimplifie, QStringLiteral("EditResultatSimplifie"));
    // The text uses CR-LF line breaks, so the label shows four lines.
    Label14 =
        new QLabel(QStringLiteral("- Saisissez le total des points obtenus sur la cible.\r\n- Indiquez le nombre de "
                                  "tirs.\r\n- Cliquez sur \"Calculer\" pour obtenir le score ramené\r\nsur une "
                                  "base de 100."),
                   TabSimplifie);
    Label14->setObjectName(QStringLiteral("Label14"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Total des points"), EditPoints);
    form->addRow(QStringLiteral("Nombre de tirs"), EditNbTirs);
    form->addRow(QString(), ButtonCalculSimple);
    form->addRow(QStringLiteral("Résultat"), EditResultatSimplifie);
    auto *simple = new QVBoxLayout(TabSimplifie);
    simple->addLayout(form);
    simple->addWidget(Label14);
    simple->addStretch();
    return TabSimplifie;
}

QHBoxLayout *TFormCalculScore::BuildButtons()
{
    ButtonInsert = new QPushButton(QStringLiteral("&Insérer"), this);
    ButtonInsert->setObjectName(QStringLiteral("ButtonInsert"));
    // Insert is the default button, so Enter in an edit accepts the dialog; the other buttons turn
    // auto-default off so that they never take this role.
    ButtonInsert->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("A&nnuler"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setAutoDefault(false);
    ButtonCalculatrice = new QPushButton(QStringLiteral("Calc&ulatrice"), this);
    ButtonCalculatrice->setObjectName(QStringLiteral("ButtonCalculatrice"));
    ButtonCalculatrice->setAutoDefault(false);
    // The button stays disabled until SetCalculatorOpener gives it an opener that holds a target.
    ButtonCalculatrice->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButtonCalculatrice);
    buttons->addStretch();
    buttons->addWidget(ButtonInsert);
    buttons->addWidget(ButtonCancel);
    return buttons;
}

void TFormCalculScore::FormCreate()
{
    // The impact edits are already in order in EditImpact; nothing else to prepare.
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. Only a show the program asks for, such as exec(), resets the tab and the focus.
void TFormCalculScore::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Each program-driven show starts on the detailed tab with the cursor in the first impact.
void TFormCalculScore::FormShow()
{
    PageControlScore->setCurrentWidget(TabDetail);
    EditImpact[0]->setFocus();
}

void TFormCalculScore::SetCalculatorOpener(std::function<void(QWidget *)> opener)
{
    m_calculatorOpener = std::move(opener);
    // A std::function converts to true only when it holds a callable, so an empty opener disables
    // the button again.
    ButtonCalculatrice->setEnabled(bool(m_calculatorOpener));
}

// The decimal edits are EditPoints and the ten impact edits; anything else, EditNbTirs included,
// returns false.
bool TFormCalculScore::IsDecimalEdit(const QObject *o) const
{
    if (o == EditPoints)
        return true;
    for (const QLineEdit *edit : EditImpact)
        if (o == edit)
            return true;
    return false;
}

// Runs on focus loss. Text that is blank after trimming is left as it is, and text that does not
// parse as a number is cleared; the parsed value itself is thrown away.
void TFormCalculScore::EditPointsExit(QLineEdit *edit)
{
    double value = 0;
    const QString text = TrimText(edit->text());
    if (!text.isEmpty() && !TryStrToFloat(text, value))
        edit->clear();
}

// The integer counterpart of EditPointsExit: text that does not parse as a whole number is
// cleared, and blank text is kept.
void TFormCalculScore::EditNbTirsExit()
{
    qint32 value = 0;
    const QString text = TrimText(EditNbTirs->text());
    if (!text.isEmpty() && !TryStrToInt(text, value))
        EditNbTirs->clear();
}

// Only the watched edits are handled here; every other object goes straight to the base class. A
// typed key that passes the checks falls through to the base as well, and the edit then handles
// it.
bool TFormCalculScore::eventFilter(QObject *watched, QEvent *event)
{
    const bool decimal = IsDecimalEdit(watched);
    if (!decimal && watched != EditNbTirs)
        return QDialog::eventFilter(watched, event);
    auto *edit = static_cast<QLineEdit *>(watched);
    // The exit check does not consume FocusOut, so the edit still loses focus in the usual way.
    if (event->type() == QEvent::FocusOut) {
        if (decimal)
            EditPointsExit(edit);
        else
            EditNbTirsExit();
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Navigation, deletion and shortcuts go through; the exit rule checks what a paste brings.
        if (IsTypedCharacter(key)) {
            const QChar typed = key->text()[0];
            // In EditNbTirs only the characters AcceptDigitKey allows get through; any other key
            // shows the integer hint and is swallowed by returning true.
            if (!decimal) {
                if (ScoreCalc::AcceptDigitKey(typed))
                    return false;
                ShowRefusedKeyHint(edit, TNumberKind::Integer);
                return true;
            }
            // FilterDecimalKey judges the key against the current text. A null character refuses
            // the key, and a different character is inserted in its place. The same character lets
            // the edit handle the key itself.
            const QChar accepted = ScoreCalc::FilterDecimalKey(typed, edit->text());
            if (accepted.isNull()) {
                ShowRefusedKeyHint(edit, TNumberKind::Decimal);
                return true;
            }
            if (accepted != typed) {
                // insert() puts the replacement at the cursor, over any selection; returning true
                // stops the original key from reaching the edit as well.
                edit->insert(QString(accepted));
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// All ten texts go to Detailed, the empty ones included. On failure FocusImpact is 1-based and 0
// means no field to focus: FocusImpact 3 focuses EditImpact[2].
void TFormCalculScore::ButtonCalculDetailClick()
{
    QStringList texts;
    for (const QLineEdit *edit : EditImpact)
        texts << edit->text();
    const ScoreCalc::TDetailResult r = ScoreCalc::Detailed(texts);
    if (!r.Ok) {
        Prompts().Information(r.Message);
        if (r.FocusImpact > 0)
            EditImpact[r.FocusImpact - 1]->setFocus();
        // A failed calculation leaves the previous result and information text in place.
        return;
    }
    EditResultatDetail->setText(r.ResultText);
    LabelInfo->setText(r.InfoText);
}

void TFormCalculScore::ButtonCalculSimpleClick()
{
    const ScoreCalc::TSimpleResult r = ScoreCalc::Simplified(EditPoints->text(), EditNbTirs->text());
    if (!r.Ok) {
        Prompts().Information(r.Message);
        // When Focus names neither field, the focus stays where it was.
        if (r.Focus == ScoreCalc::TField::Points)
            EditPoints->setFocus();
        else if (r.Focus == ScoreCalc::TField::NbTirs)
            EditNbTirs->setFocus();
        return;
    }
    EditResultatSimplifie->setText(r.ResultText);
}

// Clears only the detailed tab; the entries and the result of the simplified tab are kept.
void TFormCalculScore::ButtonEffacerClick()
{
    for (QLineEdit *edit : EditImpact)
        edit->clear();
    EditResultatDetail->clear();
    LabelInfo->clear();
}

void TFormCalculScore::ButtonCalculatriceClick()
{
    if (m_calculatorOpener)
        m_calculatorOpener(this);
}

// The tab current when the dialog is accepted decides the result. A score computed on the detailed
// tab is not returned if the user then moves to the simplified tab, whose result may be empty.
QString TFormCalculScore::Result() const
{
    return PageControlScore->currentWidget() == TabSimplifie ? EditResultatSimplifie->text()
                                                             : EditResultatDetail->text();
}

// The dialog lives only for this call. Cancel or Escape returns an empty text, and so does Insert
// when the active tab has no result.
QString RunScoreCalculator(QWidget *parent, std::function<void(QWidget *)> calculatorOpener)
{
    TFormCalculScore form(parent);
    form.SetCalculatorOpener(std::move(calculatorOpener));
    if (form.exec() != QDialog::Accepted)
        return QString();
    return form.Result();
}
