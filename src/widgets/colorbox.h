#pragma once

#include <QColor>
#include <QComboBox>

// A list of named colours with their swatches, plus a first item that lets the user choose any
// other colour. Colours are held as 0x00BBGGRR integers (red in the low byte), as stored.
class TColorBox : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int kDefaultColor = 0x808080; // grey

    explicit TColorBox(QWidget *parent = nullptr);

    // The selected colour; the default grey when nothing is selected.
    int Selected() const;
    // Selects the named colour of this value, or adds it as a custom colour. The value is kept as
    // given, so an unusual stored value is written back unchanged.
    void SetSelected(int bgr);

    static QColor ToQColor(int bgr);
    static int FromQColor(const QColor &color);

private:
    void ItemActivated(int index);
    int m_previous = -1;
};
