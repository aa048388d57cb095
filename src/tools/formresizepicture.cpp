/*
 * Builds a fixed-width modal dialog that offers a maximum length for the longer side of a picture,
 * chosen from a fixed list. It stacks a dark title band, an explanation, the size list, a note and
 * the Ok and Annuler buttons. After the dialog closes, ChosenSize reads the selected entry back as
 * an integer.
 */
#include "tools/formresizepicture.h"

#include "core/numformat.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormResizePicture::TFormResizePicture(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormResizePicture"));
    setWindowTitle(QStringLiteral("Redimensionner"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    // There is no side or top margin, so the title band's background runs to the dialog's edges.
    // The body and button rows set their own 15-pixel side margins.
    layout->setContentsMargins(0, 0, 0, 10);

    LabelTitle = new QLabel(QStringLiteral("Redimensionner une image"));
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setAlignment(Qt::AlignCenter);
    LabelTitle->setMinimumHeight(40);
    // The label paints its palette's Window colour only when this is set, and that is what makes
    // the dark band below visible.
    LabelTitle->setAutoFillBackground(true);
    QPalette band = LabelTitle->palette();
    band.setColor(QPalette::Window, QColor(0x5C, 0x5C, 0x5C));
    band.setColor(QPalette::WindowText, Qt::white);
    LabelTitle->setPalette(band);
    QFont bold = LabelTitle->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    LabelTitle->setFont(bold);
    layout->addWidget(LabelTitle);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(15, 5, 15, 5);
    body->setSpacing(8);
    auto *text = new QLabel(QStringLiteral(
        "Sélectionner la taille maximum du plus grand côté de l'image, les proportions seront conservées."));
    text->setObjectName(QStringLiteral("LabelInfo"));
    text->setWordWrap(true);
    body->addWidget(text);

    ComboBoxSize = new QComboBox;
    ComboBoxSize->setObjectName(QStringLiteral("ComboBoxSize"));
    ComboBoxSize->setEditable(false);
    // Steps of 200 from 400 to 3000 inclusive give 400, 600, …, 3000, which is fourteen entries.
    for (int size = 400; size <= 3000; size += 200)
        ComboBoxSize->addItem(QString::number(size));
    // 1200 is one of the generated entries, so this selects it. A text that matched no entry would
    // leave the selection unchanged.
    ComboBoxSize->setCurrentText(QStringLiteral("1200"));
    body->addWidget(ComboBoxSize, 0, Qt::AlignHCenter);

    auto *note = new QLabel(QStringLiteral("Le redimensionnement de l'image ne s'applique qu'à la réduction."));
    note->setObjectName(QStringLiteral("LabelNote"));
    note->setWordWrap(true);
    QFont italic = note->font();
    italic.setItalic(true);
    note->setFont(italic);
    body->addWidget(note);
    layout->addLayout(body);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(15, 0, 15, 0);
    buttons->addStretch(1);
    ButtonOk = new QPushButton(QStringLiteral("&Ok"));
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("A&nnuler"));
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonCancel);
    layout->addLayout(buttons);

    // Escape rejects a dialog on its own, like a cancel button.
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedWidth(380);
}

int TFormResizePicture::ChosenSize() const
{
    // Parses the entry shown. Text that is not a number gives the default 0.
    return StrToIntDef(ComboBoxSize->currentText(), 0);
}
