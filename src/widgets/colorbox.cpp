/*
 * A combo box of colour swatches that keeps each colour as a BGR integer in its item's data. Item
 * 0 has no data; activating it opens a QColorDialog. m_previous remembers the last item with a
 * colour, so a cancelled dialog goes back to it. SetSelected looks the value up among the items'
 * data and appends a custom item when none holds it, so custom colours build up as items.
 */
#include "widgets/colorbox.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace {

struct TNamedColor {
    int Bgr;
    const char *Name;
};

// The sixteen standard colours, then the extended ones.
const TNamedColor kColors[] = {
    {0x000000, "Noir"},         {0x000080, "Marron"},    {0x008000, "Vert"},        {0x008080, "Olive"},
    {0x800000, "Bleu marine"},  {0x800080, "Pourpre"},   {0x808000, "Sarcelle"},    {0x808080, "Gris"},
    {0xC0C0C0, "Argent"},       {0x0000FF, "Rouge"},     {0x00FF00, "Citron vert"}, {0x00FFFF, "Jaune"},
    {0xFF0000, "Bleu"},         {0xFF00FF, "Fuchsia"},   {0xFFFF00, "Cyan"},        {0xFFFFFF, "Blanc"},
    {0xC0DCC0, "Vert monnaie"}, {0xF0CAA6, "Bleu ciel"}, {0xF0FBFF, "Crème"},       {0xA4A0A0, "Gris moyen"},
};

QIcon Swatch(int bgr)
{
    // A 16×12 pixmap filled with the colour; the border is drawn to width - 1 and height - 1 so
    // that its right and bottom lines fall inside the pixmap.
    QPixmap pixmap(16, 12);
    pixmap.fill(TColorBox::ToQColor(bgr));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

} // namespace

TColorBox::TColorBox(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("ColorBox"));
    // Item 0 carries no colour: choosing it opens the colour dialog.
    addItem(QStringLiteral("Personnalisée..."));
    for (const TNamedColor &c : kColors)
        addItem(Swatch(c.Bgr), QString::fromUtf8(c.Name), c.Bgr);
    // Fits the items present now; custom colours added later make the list scroll.
    setMaxVisibleItems(count());
    SetSelected(kDefaultColor);
    // activated fires only on the user's choice, not on setCurrentIndex, so SetSelected never
    // reopens the dialog.
    connect(this, &QComboBox::activated, this, &TColorBox::ItemActivated);
}

QColor TColorBox::ToQColor(int bgr)
{
    // Cast to unsigned before shifting; only the low three bytes are read. For example, 0x123456
    // gives red 0x56, green 0x34 and blue 0x12.
    const auto v = static_cast<quint32>(bgr);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

int TColorBox::FromQColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

int TColorBox::Selected() const
{
    const QVariant data = currentData();
    // Item 0 holds no data, so while it is current (the dialog is open) the default grey is
    // returned.
    return data.isValid() ? data.toInt() : kDefaultColor;
}

void TColorBox::SetSelected(int bgr)
{
    // Compares the stored integers; with duplicates the first item wins.
    int index = findData(bgr);
    if (index < 0) {
        const QString name = QStringLiteral("Personnalisée (%1)").arg(ToQColor(bgr).name(QColor::HexRgb).toUpper());
        addItem(Swatch(bgr), name, bgr);
        index = count() - 1;
    }
    setCurrentIndex(index);
    m_previous = index;
}

void TColorBox::ItemActivated(int index)
{
    if (index != 0) {
        m_previous = index;
        return;
    }
    // The dialog starts on the colour of the last item chosen; m_previous is -1 only before any
    // selection.
    const int before = m_previous >= 0 ? itemData(m_previous).toInt() : kDefaultColor;
    QColorDialog dialog(ToQColor(before), this);
    dialog.setWindowTitle(QStringLiteral("Choisir une couleur"));
    // An accepted colour may append a custom item; a cancelled dialog moves the box off item 0 and
    // back to the previous item.
    if (dialog.exec() == QDialog::Accepted && dialog.selectedColor().isValid())
        SetSelected(FromQColor(dialog.selectedColor()));
    else
        setCurrentIndex(m_previous);
}
