/*
 * A dialog that edits one weapon record: identity, calibre, optional characteristics, maintenance
 * thresholds, colour and a linked photo. The constructor builds the widgets in a fixed order,
 * wires them, and then FormCreate fills the optic and calibre lists. LoadValues pushes a
 * TArmValues into the widgets, and ReadValues reads them back, keeping a rank that matches no
 * letter. The dialog filters events for its text edits, applying their uppercase or integer rule
 * when focus leaves and screening keys typed into the integer edits. accept applies the focused
 * edit's rule itself and may refuse to close while a required field is empty.
 */
#include "editors/formarm.h"

#include "core/numformat.h"
#include "core/prompts.h"
#include "data/datamodule.h"
#include "solver/ucalibres.h"
#include "tools/formconvertisseur.h"
#include "widgets/colorbox.h"
#include "widgets/dateedit.h"
#include "widgets/editrules.h"
#include "widgets/formhelpers.h"
#include "widgets/photolink.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox *MakeList(const char *name, const QStringList &items, QWidget *parent)
{
    // Not editable, so only listed entries can be chosen, and currentText is either one of the
    // items or empty.
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(false);
    combo->addItems(items);
    return combo;
}

QStringList Letters()
{
    // Gives the 26 letters A to Z, so a rank combo index of 0 means "A".
    QStringList letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters << QString(QLatin1Char(c));
    return letters;
}

// Thresholds of 0 mean "none" and are shown as an empty edit.
QString ThresholdText(qint32 value)
{
    // Negative values also show as an empty edit.
    return value > 0 ? QString::number(value) : QString();
}

} // namespace

TFormArm::TFormArm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormArm"));
    setWindowTitle(QStringLiteral("Arme"));

    // The order matters: BuildLayout places widgets that the earlier builders create, and the
    // filter loop and connections below need all of them to exist.
    BuildIdentityFields();
    BuildOptionsBox();
    BuildCleaningBox();
    BuildPhotoAndButtons();
    BuildLayout();

    // These nine edits send their events to this dialog's eventFilter, which tells them apart by
    // pointer.
    for (QLineEdit *edit :
         {LabeledEditMarque, LabeledEditModele, LabeledEditType, LabeledEditCanonLength, LabeledEditRayures,
          LabeledEditdecuivrant, LabeledEditDecarbonant, LabeledEditCleanMDS, LabeledEditEntretien})
        edit->installEventFilter(this);

    connect(ComboBoxOptique, &QComboBox::currentIndexChanged, this, [this] { ComboBoxOptiqueChange(); });
    connect(ButtonRechercherPhoto, &QPushButton::clicked, this, [this] { ButtonRechercherPhotoClick(); });
    connect(ButtonSupprimerPhotos, &QPushButton::clicked, this, [this] { ButtonSupprimerPhotosClick(); });
    connect(ButtonConvertisseur, &QPushButton::clicked, this, [this] { ButtonConvertisseurClick(); });
    connect(ButtonOk, &QPushButton::clicked, this, &TFormArm::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormArm::reject);

    // Runs last, so both lists it fills already exist.
    FormCreate();
}

// Make, model, rank, calibre, type, purchase date, colour and notes.
void TFormArm::BuildIdentityFields()
{
    LabeledEditMarque = MakeEdit("LabeledEditMarque", 50, this);
    LabeledEditModele = MakeEdit("LabeledEditModele", 50, this);
    ComboBoxRang = MakeList("ComboBoxRang", Letters(), this);
    ComboBoxRang->setMaxVisibleItems(26);
    ComboBoxRang->setCurrentIndex(0);
    // The calibre list starts empty and is filled by FormCreate.
    ComboBoxCalibre = MakeList("ComboBoxCalibre", {}, this);
    ComboBoxCalibre->setMaxVisibleItems(30);
    LabeledEditType = MakeEdit("LabeledEditType", 60, this);
    DateEditAchat = new TDateEdit(this);
    DateEditAchat->setObjectName(QStringLiteral("DateEditAchat"));
    ColorBox = new TColorBox(this);
    MemoNotes = new QPlainTextEdit(this);
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    // Tab moves to the next field instead of inserting a tab character.
    MemoNotes->setTabChangesFocus(true);
    MemoNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MemoNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TFormArm::BuildOptionsBox()
{
    // ReadValues stores the index of these combos, not their text, so Non=0/Oui=1 and
    // Gauche=0/Droite=1 are part of the stored values.
    const QStringList nonOui = {QStringLiteral("Non"), QStringLiteral("Oui")};
    GroupBoxOptions = new QGroupBox(QStringLiteral("Caractéristiques optionnelles"), this);
    GroupBoxOptions->setObjectName(QStringLiteral("GroupBoxOptions"));
    ComboBoxOptique = MakeList("ComboBoxOptique", nonOui, GroupBoxOptions);
    ComboBoxOptique->setCurrentIndex(0);
    ComboBoxOptiqueDefaut = MakeList("ComboBoxOptiqueDefaut", {}, GroupBoxOptions);
    ComboBoxOptiqueDefaut->setMaxVisibleItems(20);
    // Stays disabled until "Lunette ?" is set to Oui; see ComboBoxOptiqueChange.
    ComboBoxOptiqueDefaut->setEnabled(false);
    ComboBoxMDS = MakeList("ComboBoxMDS", nonOui, GroupBoxOptions);
    ComboBoxMDS->setCurrentIndex(0);
    LabeledEditCanonLength = MakeEdit("LabeledEditCanonLength", 10, GroupBoxOptions);
    LabeledEditRayures = MakeEdit("LabeledEditRayures", 10, GroupBoxOptions);
    ComboBoxSensRotation =
        MakeList("ComboBoxSensRotation", {QStringLiteral("Gauche"), QStringLiteral("Droite")}, GroupBoxOptions);
    // New weapons default to a right-hand twist.
    ComboBoxSensRotation->setCurrentIndex(1);
    auto *g = new QVBoxLayout(GroupBoxOptions);
    g->setSpacing(4);
    g->addLayout(Labelled(QStringLiteral("Lunette ?"), ComboBoxOptique));
    g->addLayout(Labelled(QStringLiteral("Lunette ou point rouge par défaut"), ComboBoxOptiqueDefaut));
    g->addLayout(Labelled(QStringLiteral("Modérateur de son (MDS)"), ComboBoxMDS));
    g->addLayout(Labelled(QStringLiteral("Longueur du canon (pouces)"), LabeledEditCanonLength));
    g->addLayout(Labelled(QStringLiteral("Pas de rayures (1/...)"), LabeledEditRayures));
    g->addLayout(Labelled(QStringLiteral("Sens de rotation"), ComboBoxSensRotation));
}

// The maintenance thresholds.
void TFormArm::BuildCleaningBox()
{
    GroupBoxEntretien = new QGroupBox(QStringLiteral("Entretien"), this);
    GroupBoxEntretien->setObjectName(QStringLiteral("GroupBoxEntretien"));
    LabeledEditdecuivrant = MakeEdit("LabeledEditdecuivrant", 6, GroupBoxEntretien);
    LabeledEditDecarbonant = MakeEdit("LabeledEditDecarbonant", 6, GroupBoxEntretien);
    LabeledEditCleanMDS = MakeEdit("LabeledEditCleanMDS", 6, GroupBoxEntretien);
    LabeledEditEntretien = MakeEdit("LabeledEditEntretien", 6, GroupBoxEntretien);
    auto *g = new QVBoxLayout(GroupBoxEntretien);
    g->setSpacing(4);
    g->addLayout(Labelled(QStringLiteral("Nombre de tirs avant décuivrant ou déplombant"), LabeledEditdecuivrant));
    g->addLayout(Labelled(QStringLiteral("Nombre de tirs avant décarbonant"), LabeledEditDecarbonant));
    g->addLayout(Labelled(QStringLiteral("Nombre de tirs avant nettoyage du MDS"), LabeledEditCleanMDS));
    g->addLayout(Labelled(QStringLiteral("Nombre de tirs avant le grand entretien"), LabeledEditEntretien));
}

void TFormArm::BuildPhotoAndButtons()
{
    // The photo name edit and its two buttons come from MakePhotoLink and are kept as members for
    // the layout and the slots.
    const TPhotoLink photoLink = MakePhotoLink(this);
    LabeledEditDirPhotos = photoLink.Name;
    ButtonRechercherPhoto = photoLink.Choose;
    ButtonSupprimerPhotos = photoLink.Unlink;
    ButtonConvertisseur = new QPushButton(QStringLiteral("&Convertisseur"), this);
    ButtonConvertisseur->setObjectName(QStringLiteral("ButtonConvertisseur"));
    ButtonConvertisseur->setToolTip(QStringLiteral("Afficher le convertisseur de mesures"));
    ButtonOk = new QPushButton(QStringLiteral("&Ok"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonCancel = new QPushButton(QStringLiteral("A&nnuler"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    // Enter confirms from anywhere; only OK is a default button.
    for (QPushButton *b : {ButtonRechercherPhoto, ButtonSupprimerPhotos, ButtonConvertisseur, ButtonCancel})
        b->setAutoDefault(false);
}

void TFormArm::BuildLayout()
{
    // Left column: identity, date, colour, notes, photo and converter.
    auto *left = new QVBoxLayout;
    left->addLayout(Labelled(QStringLiteral("Marque *"), LabeledEditMarque));
    left->addLayout(Labelled(QStringLiteral("Modèle *"), LabeledEditModele));
    {
        auto *row = new QHBoxLayout;
        row->addLayout(Labelled(QStringLiteral("Classement"), ComboBoxRang));
        row->addLayout(Labelled(QStringLiteral("Calibre (expl : .308) *"), ComboBoxCalibre), 1);
        left->addLayout(row);
    }
    left->addLayout(Labelled(QStringLiteral("Type"), LabeledEditType));
    {
        auto *row = new QHBoxLayout;
        row->addLayout(Labelled(QStringLiteral("Date d'acquisition"), DateEditAchat), 1);
        row->addLayout(Labelled(QStringLiteral("Attribuer une couleur"), ColorBox), 1);
        left->addLayout(row);
    }
    left->addLayout(Labelled(QStringLiteral("Notes"), MemoNotes), 1);
    {
        auto *photo = Labelled(QStringLiteral("Photographie associée"), LabeledEditDirPhotos);
        auto *row = new QHBoxLayout;
        row->addWidget(ButtonRechercherPhoto);
        row->addWidget(ButtonSupprimerPhotos);
        row->addStretch();
        row->addWidget(ButtonConvertisseur);
        photo->addLayout(row);
        left->addLayout(photo);
    }

    // Right column: the optional characteristics and the maintenance thresholds.
    auto *right = new QVBoxLayout;
    right->addWidget(GroupBoxOptions);
    right->addWidget(GroupBoxEntretien);
    right->addStretch();

    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(8);
    columns->addLayout(right, 1);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    // The dialog cannot be resized, so the whole layout must fit in 640 by 591.
    setFixedSize(640, 591);
}

TFormArm::~TFormArm()
{
    FormDestroy();
}

void TFormArm::FormCreate()
{
    ComboBoxOptiqueDefaut->clear();
    // With no data module or no connection, the optic list stays empty.
    if (DataModule1 && DataModule1->Connected()) {
        TSqlQuery &q = DataModule1->SQLQuery1;
        try {
            q.SetSQL(QStringLiteral(
                "SELECT F_idx, F_marque || ' - ' || F_modele AS Optique FROM T_OPTIQUES ORDER BY F_marque, F_modele"));
            q.Open();
            while (!q.Eof()) {
                // Each item carries the optic's F_idx as its data, and the visible text is "make -
                // model".
                ComboBoxOptiqueDefaut->addItem(q.AsText(QStringLiteral("Optique")),
                                               static_cast<int>(q.AsInt(QStringLiteral("F_idx"))));
                q.Next();
            }
            q.Close();
        } catch (...) {
            q.Close();
            throw;
        }
    }
    // Both lists start with nothing selected, so an unloaded form has no optic and no calibre.
    ComboBoxOptiqueDefaut->setCurrentIndex(-1);

    ComboBoxCalibre->clear();
    ComboBoxCalibre->addItems(CalibreNames());
    ComboBoxCalibre->setCurrentIndex(-1);
}

void TFormArm::FormDestroy()
{
    if (ComboBoxOptiqueDefaut)
        ComboBoxOptiqueDefaut->clear();
}

void TFormArm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example when a minimised window is
    // restored. FormShow runs only for shows made by the program.
    if (!event->spontaneous())
        FormShow();
}

void TFormArm::FormShow()
{
    // Makes Enter confirm the dialog.
    ButtonOk->setDefault(true);
    if (QWidget *first = TabOrderFromLayout(this))
        first->setFocus();
    // currentIndexChanged fires only when the index actually changes, so this applies the optic
    // rule for whatever LoadValues set, even when the value did not change.
    ComboBoxOptiqueChange();
}

void TFormArm::ComboBoxOptiqueChange()
{
    // A default optic only makes sense on a weapon that carries one.
    if (ComboBoxOptique->currentIndex() == 1) {
        ComboBoxOptiqueDefaut->setEnabled(true);
    } else {
        ComboBoxOptiqueDefaut->setCurrentIndex(-1);
        ComboBoxOptiqueDefaut->setEnabled(false);
    }
}

void TFormArm::LabeledEditUppercaseOneExit(QLineEdit *edit)
{
    UppercaseFirstLetterExit(edit);
}

void TFormArm::LabeledEditIntegerExit(QLineEdit *edit)
{
    IntegerExit(edit);
}

void TFormArm::ButtonRechercherPhotoClick()
{
    ChoosePhotoInto(LabeledEditDirPhotos, m_photoFolder);
}

void TFormArm::ButtonSupprimerPhotosClick()
{
    UnlinkPhoto(LabeledEditDirPhotos);
}

void TFormArm::ButtonConvertisseurClick()
{
    TFormConvertisseur converter(this);
    converter.exec();
}

int TFormArm::SelectedColor() const
{
    return ColorBox->Selected();
}

void TFormArm::SetSelectedColor(int bgr)
{
    ColorBox->SetSelected(bgr);
}

void TFormArm::LoadValues(const TArmValues &v)
{
    LabeledEditMarque->setText(v.Marque);
    LabeledEditModele->setText(v.Modele);
    LabeledEditType->setText(v.Type);
    SetMemoText(MemoNotes, v.Notes);
    LabeledEditDirPhotos->setText(v.Image);
    m_loadedRang = v.Rang;
    // A rank or calibre not in its list gives index -1, so nothing is selected. The rank is kept
    // in m_loadedRang, but an unknown calibre reads back empty and then counts as missing.
    ComboBoxRang->setCurrentIndex(ComboBoxRang->findText(v.Rang, Qt::MatchExactly | Qt::MatchCaseSensitive));
    ComboBoxCalibre->setCurrentIndex(ComboBoxCalibre->findText(v.Calibre, Qt::MatchExactly | Qt::MatchCaseSensitive));
    DateEditAchat->SetDate(v.DateAchat);
    // Barrel length and twist show 0 as "0", unlike the thresholds, which show 0 as empty.
    LabeledEditCanonLength->setText(QString::number(v.LongueurCanon));
    LabeledEditRayures->setText(QString::number(v.PasRayures));
    ComboBoxSensRotation->setCurrentIndex(v.SensRayures);
    ComboBoxMDS->setCurrentIndex(v.Mds);
    // "Lunette ?" first: setting it to "Non" drops the default optic.
    ComboBoxOptique->setCurrentIndex(v.Optique);
    // Runs after the "Lunette ?" setting, so a default optic on a weapon without an optic is
    // cleared again by the index change.
    ComboSetId(ComboBoxOptiqueDefaut, v.OptiqueDefaut);
    SetStoredNumber(LabeledEditdecuivrant, v.MaxDecuivrant, ThresholdText(v.MaxDecuivrant));
    SetStoredNumber(LabeledEditDecarbonant, v.MaxDecarbonant, ThresholdText(v.MaxDecarbonant));
    SetStoredNumber(LabeledEditCleanMDS, v.MaxModerateur, ThresholdText(v.MaxModerateur));
    SetStoredNumber(LabeledEditEntretien, v.MaxEntretien, ThresholdText(v.MaxEntretien));
    SetSelectedColor(v.Color);
}

TArmValues TFormArm::ReadValues(const QDate &dateWhenEmpty) const
{
    TArmValues v;
    v.Marque = TrimText(LabeledEditMarque->text());
    v.Modele = TrimText(LabeledEditModele->text());
    v.Type = TrimText(LabeledEditType->text());
    v.Calibre = ComboBoxCalibre->currentText();
    // A stored rank outside A-Z shows no letter; keep it rather than lose it.
    v.Rang = ComboBoxRang->currentIndex() >= 0 ? ComboBoxRang->currentText() : m_loadedRang;
    v.Notes = TrimText(MemoText(MemoNotes));
    v.Image = LabeledEditDirPhotos->text();
    // An empty date edit yields the caller's date instead of an invalid date.
    v.DateAchat = DateEditAchat->IsEmpty() ? dateWhenEmpty : DateEditAchat->Date();
    // An edit that is empty or not a number reads as 0.
    v.LongueurCanon = EditToInteger(LabeledEditCanonLength, 0);
    v.PasRayures = EditToInteger(LabeledEditRayures, 0);
    v.SensRayures = ComboBoxSensRotation->currentIndex();
    // These are combo indexes; a combo with nothing selected gives -1.
    v.Optique = ComboBoxOptique->currentIndex();
    v.OptiqueDefaut = ComboGetId(ComboBoxOptiqueDefaut);
    v.Mds = ComboBoxMDS->currentIndex();
    v.MaxDecuivrant = EditToStoredInteger(LabeledEditdecuivrant, 0);
    v.MaxDecarbonant = EditToStoredInteger(LabeledEditDecarbonant, 0);
    v.MaxModerateur = EditToStoredInteger(LabeledEditCleanMDS, 0);
    v.MaxEntretien = EditToStoredInteger(LabeledEditEntretien, 0);
    v.Color = SelectedColor();
    return v;
}

bool TFormArm::HasRequiredFields(const TArmValues &v)
{
    // Checks the same three fields as FirstMissingField, on values already read.
    return !TrimText(v.Marque).isEmpty() && !TrimText(v.Modele).isEmpty() && !TrimText(v.Calibre).isEmpty();
}

void TFormArm::accept()
{
    // Enter confirms without leaving the edit: run its exit rule so that what is read back is
    // what leaving it would have left.
    QWidget *focused = focusWidget();
    if (IsUppercaseEdit(focused))
        LabeledEditUppercaseOneExit(static_cast<QLineEdit *>(focused));
    else if (IsIntegerEdit(focused))
        LabeledEditIntegerExit(static_cast<QLineEdit *>(focused));
    else if (focused && focused == DateEditAchat->LineEdit())
        DateEditAchat->EditExit();
    // Applies the optic rule once more, so a default optic never leaves with "Lunette ?" set to
    // Non.
    ComboBoxOptiqueChange();
    // When m_requiredMessage is empty, no field is required and the dialog always closes.
    if (!m_requiredMessage.isEmpty() && RefuseMissingField(FirstMissingField(), m_requiredMessage))
        return;
    QDialog::accept();
}

QWidget *TFormArm::FirstMissingField() const
{
    // The fields are checked in form order, so the first empty one among make, model and calibre
    // is the one returned.
    if (TrimText(LabeledEditMarque->text()).isEmpty())
        return LabeledEditMarque;
    if (TrimText(LabeledEditModele->text()).isEmpty())
        return LabeledEditModele;
    if (TrimText(ComboBoxCalibre->currentText()).isEmpty())
        return ComboBoxCalibre;
    return nullptr;
}

bool TFormArm::IsIntegerEdit(const QObject *o) const
{
    // The edits are matched by pointer. A null object matches nothing, so the focus widget can be
    // passed in directly.
    return o && (o == LabeledEditCanonLength || o == LabeledEditRayures || o == LabeledEditdecuivrant ||
                 o == LabeledEditDecarbonant || o == LabeledEditCleanMDS || o == LabeledEditEntretien);
}

bool TFormArm::IsUppercaseEdit(const QObject *o) const
{
    return o && (o == LabeledEditMarque || o == LabeledEditModele || o == LabeledEditType);
}

bool TFormArm::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving an edit applies its rule, the same way accept does for the edit that still has
    // focus.
    if (event->type() == QEvent::FocusOut) {
        if (IsUppercaseEdit(watched))
            LabeledEditUppercaseOneExit(static_cast<QLineEdit *>(watched));
        else if (IsIntegerEdit(watched))
            LabeledEditIntegerExit(static_cast<QLineEdit *>(watched));
    } else if (event->type() == QEvent::KeyPress && IsIntegerEdit(watched)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only typed characters are screened, and each one goes to IntegerKeyPress; a true result
        // swallows the key before the edit sees it.
        if (IsTypedCharacter(key) && IntegerKeyPress(static_cast<QLineEdit *>(watched), key->text().at(0)))
            return true;
    }
    // All other events, and keys not swallowed, go through the normal handling.
    return QDialog::eventFilter(watched, event);
}
