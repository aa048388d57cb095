/*
 * Builds the information viewer: a bar with text and PDF export buttons and a bold title, a
 * read-only monospace text area that does not wrap, and a Close button that rejects the dialog.
 * Callers fill it through SetKind, SetTitle, SetLines and optionally SetPictures before showing
 * it. Both exports read back what is on screen, the title and the displayed text. SetKind only
 * chooses the report folder the save starts in.
 */
#include "app/formmultiinfos.h"

#include "core/prompts.h"
#include "core/textfile.h"
#include "reports/exportflow.h"
#include "reports/sheetexports.h"
#include "widgets/fonts.h"
#include "widgets/pictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFormMultiInfos::TFormMultiInfos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMultiInfos"));
    resize(700, 543);
    auto *col = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    SpeedBSaveText = new QToolButton;
    SpeedBSaveText->setObjectName(QStringLiteral("SpeedBSaveText"));
    SpeedBSaveText->setAutoRaise(true);
    SpeedBSaveText->setIcon(Picture("export-texte"));
    SpeedBSaveText->setToolTip(QStringLiteral("Enregistrer les informations dans un fichier TEXTE"));
    SpeedBSavePDF = new QToolButton;
    SpeedBSavePDF->setObjectName(QStringLiteral("SpeedBSavePDF"));
    SpeedBSavePDF->setAutoRaise(true);
    SpeedBSavePDF->setIcon(Picture("export-pdf"));
    SpeedBSavePDF->setToolTip(QStringLiteral("Enregistrer les informations dans un fichier PDF"));
    PanelInfos = new QLabel;
    PanelInfos->setObjectName(QStringLiteral("PanelInfos"));
    PanelInfos->setFixedHeight(40);
    PanelInfos->setAlignment(Qt::AlignCenter);
    bar->addWidget(SpeedBSaveText);
    bar->addWidget(SpeedBSavePDF);
    bar->addWidget(PanelInfos, 1);
    col->addLayout(bar);
    MemoNotes = new QPlainTextEdit;
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    MemoNotes->setReadOnly(true);
    // No wrapping, together with the monospace font from SetSizeNotes, keeps padded label/value
    // lines aligned in columns.
    MemoNotes->setLineWrapMode(QPlainTextEdit::NoWrap);
    col->addWidget(MemoNotes, 1);
    auto *buttons = new QHBoxLayout;
    ButtonFermer = new QPushButton(QStringLiteral("&Fermer"));
    ButtonFermer->setObjectName(QStringLiteral("ButtonFermer"));
    buttons->addStretch(1);
    buttons->addWidget(ButtonFermer);
    col->addLayout(buttons);
    connect(ButtonFermer, &QPushButton::clicked, this, &QDialog::reject);
    // Turns a member handler into a slot that runs it inside GuardHandler; both export buttons use
    // it.
    const auto guarded = [this](void (TFormMultiInfos::*handler)()) {
        return [this, handler] { GuardHandler([this, handler] { (this->*handler)(); }); };
    };
    connect(SpeedBSaveText, &QToolButton::clicked, this, guarded(&TFormMultiInfos::SpeedBSaveTextClick));
    connect(SpeedBSavePDF, &QToolButton::clicked, this, guarded(&TFormMultiInfos::SpeedBSavePDFClick));
    SetSizeNotes(9);
}

void TFormMultiInfos::SetTitle(const QString &title)
{
    PanelInfos->setText(title);
}

void TFormMultiInfos::SetLines(const QStringList &lines)
{
    MemoNotes->setPlainText(lines.join(QLatin1Char('\n')));
}

void TFormMultiInfos::SetSizeNotes(int size)
{
    // The title takes the same point size as the text, in bold, so the two change size together.
    MemoNotes->setFont(MonospaceFont(size));
    QFont f = PanelInfos->font();
    f.setBold(true);
    f.setPointSize(size);
    PanelInfos->setFont(f);
}

void TFormMultiInfos::SpeedBSaveTextClick()
{
    // Without a data module, the folder passed on is empty.
    const QString folder = DataModule1 ? DataModule1->ReportFolderOf(m_kind) : QString();
    // The lines are split back from the widget, so the saved lines are exactly those displayed.
    const QStringList lines = MemoNotes->toPlainText().split(QLatin1Char('\n'));
    RunExport(TextExportDialog(QStringLiteral("Enregistrer les infos sous..."), folder, PanelInfos->text()),
              [&lines](const QString &path) { return WriteTextExport(path, lines, TMessageKind::Error); });
}

void TFormMultiInfos::SpeedBSavePDFClick()
{
    const QString folder = DataModule1 ? DataModule1->ReportFolderOf(m_kind) : QString();
    // The PDF takes the text whole rather than as lines, plus the pictures last given to
    // SetPictures.
    ExportInfosPdf(PanelInfos->text(), MemoNotes->toPlainText(), folder, m_pictures);
}
