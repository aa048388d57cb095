#include "charts/formgraphiques.h"

#include "core/clock.h"
#include "core/textutil.h"
#include "core/periods.h"
#include "core/prompts.h"
#include "data/datamodule.h"
#include "reports/exportflow.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr double kMsPerDay = 86400000.0;
constexpr qreal kMarkGap = 10;     // between a point and its mark
constexpr qreal kShadowOffset = 5; // pixels, right and down
constexpr qreal kMarkZ = 60;       // above the series, below nothing else that matters

// Errors the handlers do not handle themselves reach the standard error box.
template <class F> void Guarded(F &&handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        Prompts().Error(QString::fromUtf8(e.what()));
    }
}

double DateMs(const QDate &date)
{
    return double(date.startOfDay().toMSecsSinceEpoch());
}

QDateTime MsDate(double ms)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ms)));
}

QIcon PngIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x00, 0x80, 0x80), 2));
    p.drawPolyline(QPolygonF({QPointF(3, 22), QPointF(11, 12), QPointF(19, 17), QPointF(29, 5)}));
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.drawText(QRect(0, 20, 32, 12), Qt::AlignCenter, QStringLiteral("PNG"));
    return QIcon(pixmap);
}

} // namespace

// A point's mark: a rounded box on a light yellow background, tied to its point by a short line.
// Qt Charts can only print @xPoint/@yPoint labels, so the marks are items of their own.
class TChartMark : public QGraphicsItem
{
public:
    TChartMark(const QString &text, const QFont &font, QGraphicsItem *parent)
        : QGraphicsItem(parent), m_text(text), m_font(font)
    {
        setZValue(kMarkZ);
        const QFontMetricsF fm(m_font);
        m_size = QSizeF(fm.horizontalAdvance(m_text) + 8, fm.height() + 4);
    }
    QString Text() const { return m_text; }
    QSizeF BoxSize() const { return m_size; }
    QRectF Box() const { return m_box; }
    void Place(const QPointF &anchor, const QRectF &box)
    {
        prepareGeometryChange();
        m_anchor = anchor;
        m_box = box;
    }
    QRectF boundingRect() const override { return m_box.united(QRectF(m_anchor, QSizeF(1, 1))).adjusted(-1, -1, 1, 1); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        if (m_box.isEmpty())
            return;
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        const QPointF edge(m_anchor.x(), m_box.center().y() < m_anchor.y() ? m_box.bottom() : m_box.top());
        painter->drawLine(m_anchor, QPointF(std::clamp(edge.x(), m_box.left() + 3, m_box.right() - 3), edge.y()));
        painter->setBrush(QColor(0xFF, 0xFF, 0xE1));
        painter->drawRoundedRect(m_box, 4, 4);
        painter->setPen(Qt::black);
        painter->setFont(m_font);
        painter->drawText(m_box, Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QFont m_font;
    QSizeF m_size;
    QPointF m_anchor;
    QRectF m_box;
};

QString ChartDateLabel(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yy "));
}

QString ChartMarkText(TMarkStyle style, const QString &label, double value)
{
    const QString number = QLocale().toString(value, 'g', 9);
    switch (style) {
    case TMarkStyle::LabelValue:
        return label + QLatin1Char(' ') + number;
    case TMarkStyle::Label:
        return label;
    case TMarkStyle::Value:
        return number;
    case TMarkStyle::None:
        break;
    }
    return {};
}

TFormGraphiques::TFormGraphiques(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormGraphiques"));
    setWindowTitle(QStringLiteral("Graphiques"));
    setModal(true);
    resize(1100, 700);
    setMinimumSize(640, 420);

    ActionExportChartPNG = new QAction(QStringLiteral("Exporter le graphique dans un fichier image PNG"), this);
    ActionExportChartPNG->setObjectName(QStringLiteral("ActionExportChartPNG"));
    ActionExportChartPNG->setToolTip(ActionExportChartPNG->text());
    ActionExportChartPNG->setProperty("category", QStringLiteral("Export"));
    ActionExportChartPNG->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    ActionExportChartPNG->setShortcutContext(Qt::WindowShortcut);
    ActionExportChartPNG->setIcon(PngIcon());
    addAction(ActionExportChartPNG);
    connect(ActionExportChartPNG, &QAction::triggered, this,
            [this] { Guarded([this] { ActionExportChartPNGExecute(); }); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("PanelToolBar"));
    bar->setFixedHeight(44);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 2, 8, 2);
    row->setSpacing(6);
    SpeedBExportPNG = new QToolButton;
    SpeedBExportPNG->setObjectName(QStringLiteral("SpeedBExportPNG"));
    SpeedBExportPNG->setAutoRaise(true);
    SpeedBExportPNG->setFixedSize(38, 38);
    SpeedBExportPNG->setIconSize(QSize(32, 32));
    SpeedBExportPNG->setDefaultAction(ActionExportChartPNG);
    row->addWidget(SpeedBExportPNG);
    row->addSpacing(12);

    LabelAffiche = new QLabel(QStringLiteral("Période"));
    LabelAffiche->setObjectName(QStringLiteral("LabelAffiche"));
    ComboBoxPeriode = new QComboBox;
    ComboBoxPeriode->setObjectName(QStringLiteral("ComboBoxPeriode"));
    ComboBoxPeriode->addItems(PeriodCaptions());
    ComboBoxPeriode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBoxPeriode->setCurrentIndex(int(TPeriod::AnneeEnCours));
    Label1 = new QLabel(QStringLiteral("Etiquette"));
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBoxEtiquette = new QComboBox;
    ComboBoxEtiquette->setObjectName(QStringLiteral("ComboBoxEtiquette"));
    ComboBoxEtiquette->addItems({QStringLiteral("La date et la valeur"), QStringLiteral("La date"),
                                 QStringLiteral("La valeur"), QStringLiteral("Aucune")});
    ComboBoxEtiquette->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    CheckBoxProportionnel = new QCheckBox(QStringLiteral("Proportionnel"));
    CheckBoxProportionnel->setObjectName(QStringLiteral("CheckBoxProportionnel"));
    ButtonClose = new QPushButton(QStringLiteral("&Fermer le graphique"));
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setAutoDefault(false);
    row->addWidget(LabelAffiche);
    row->addWidget(ComboBoxPeriode);
    row->addSpacing(12);
    row->addWidget(Label1);
    row->addWidget(ComboBoxEtiquette);
    row->addSpacing(12);
    row->addWidget(CheckBoxProportionnel);
    row->addStretch(1);
    row->addWidget(ButtonClose);
    layout->addWidget(bar);

    Chart = new QChart;
    Chart1 = new QChartView(Chart);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    layout->addWidget(Chart1, 1);

    PopupMenuGraph = new QMenu(this);
    PopupMenuGraph->setObjectName(QStringLiteral("PopupMenuGraph"));
    PopupMenuGraph->addAction(ActionExportChartPNG);
    Chart1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Chart1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenuGraph->popup(Chart1->viewport()->mapToGlobal(pos)); });

    FormCreate();

    connect(ComboBoxPeriode, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { ComboBoxPeriodeChange(); }); });
    connect(ComboBoxEtiquette, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { ComboBoxEtiquetteChange(); }); });
    connect(CheckBoxProportionnel, &QCheckBox::clicked, this,
            [this] { Guarded([this] { CheckBoxProportionnelClick(); }); });
    // The close button is the cancel button: Escape closes as well.
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(Chart, &QChart::plotAreaChanged, this, [this] { Guarded([this] { UpdateOverlay(); }); });
}

TFormGraphiques::~TFormGraphiques() = default;

void TFormGraphiques::FormCreate()
{
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->setFrameShape(QFrame::NoFrame);
    Chart1->setBackgroundBrush(Qt::white);
    Chart->layout()->setContentsMargins(0, 0, 0, 0);
    Chart->setBackgroundBrush(Qt::white);
    Chart->setBackgroundRoundness(0);
    Chart->setMargins(QMargins(40, 6, 40, 6));
    Chart->legend()->hide();
    Chart->setLocalizeNumbers(true);
    Chart->setLocale(QLocale());
    QFont titleFont = Chart->titleFont();
    titleFont.setPointSize(11);
    titleFont.setBold(true);
    Chart->setTitleFont(titleFont);

    QFont axisTitle = font();
    axisTitle.setBold(true);
    AxisDates = new QDateTimeAxis;
    AxisDates->setObjectName(QStringLiteral("AxisDates"));
    AxisDates->setTitleText(QStringLiteral("DATES DES SESSIONS"));
    AxisDates->setTitleFont(axisTitle);
    // Each point carries its date in its mark. Hidden labels would leave the axis title no room
    // (Qt Charts then prints "..."), so the labels stay, blank.
    AxisDates->setFormat(QStringLiteral(" "));
    AxisDates->setTickCount(8);
    AxisScores = new QValueAxis;
    AxisScores->setObjectName(QStringLiteral("AxisScores"));
    AxisScores->setTitleText(QStringLiteral("SCORES DES SESSIONS"));
    AxisScores->setTitleFont(axisTitle);
    AxisScores->setLabelFormat(QStringLiteral("%.6g"));
    Chart->addAxis(AxisDates, Qt::AlignBottom);
    Chart->addAxis(AxisScores, Qt::AlignLeft);

    // The shadow goes in first so that the line is drawn over it.
    m_shadow = new QLineSeries;
    m_shadow->setObjectName(QStringLiteral("Chart1LineSeriesShadow"));
    m_shadow->setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 2));
    Chart1LineSeries = new QLineSeries;
    Chart1LineSeries->setObjectName(QStringLiteral("Chart1LineSeries"));
    Chart1LineSeries->setPen(QPen(QColor(0x00, 0x80, 0x80), 2));
    Chart1LineSeries->setPointsVisible(true);
    Chart1LineSeries->setMarkerSize(6);
    for (QLineSeries *series : {m_shadow, Chart1LineSeries}) {
        Chart->addSeries(series);
        series->attachAxis(AxisDates);
        series->attachAxis(AxisScores);
    }

    m_proportional = CheckBoxProportionnel->isChecked();
}

void TFormGraphiques::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Guarded([this] { FormShow(); });
}

void TFormGraphiques::FormShow()
{
    ButtonClose->setFocus();
    {
        const QSignalBlocker period(ComboBoxPeriode);
        const QSignalBlocker label(ComboBoxEtiquette);
        ComboBoxPeriode->setCurrentIndex(int(TPeriod::AnneeEnCours));
        if (m_periodeAffichee >= 0 && m_periodeAffichee < ComboBoxPeriode->count())
            ComboBoxPeriode->setCurrentIndex(m_periodeAffichee);
        ComboBoxEtiquette->setCurrentIndex(0);
        m_markStyle = TMarkStyle::LabelValue;
    }
    Refresh();
}

void TFormGraphiques::ComboBoxPeriodeChange()
{
    Refresh();
}

void TFormGraphiques::ComboBoxEtiquetteChange()
{
    m_markStyle = TMarkStyle(std::clamp(ComboBoxEtiquette->currentIndex(), 0, int(TMarkStyle::None)));
    Refresh();
}

void TFormGraphiques::CheckBoxProportionnelClick()
{
    m_proportional = CheckBoxProportionnel->isChecked();
    Refresh();
}

void TFormGraphiques::ClearMarks()
{
    qDeleteAll(m_marks);
    m_marks.clear();
}

void TFormGraphiques::Refresh()
{
    Chart1LineSeries->clear();
    m_shadow->clear();
    ClearMarks();
    m_points.clear();
    m_labels.clear();
    m_titleLines.clear();

    const TPeriod period = TPeriod(std::clamp(ComboBoxPeriode->currentIndex(), 0, int(TPeriod::Tout)));
    const TPeriodRange range = PeriodRange(period, Clock::Today());

    m_titleLines << QStringLiteral("Graphique des scores : ") + m_titreSession
                 << QStringLiteral("période : ") + ComboBoxPeriode->currentText();
    // The title is rich text: each line centred, the weapon's text kept as text.
    Chart->setTitle(QStringLiteral("<div align=\"center\">") + m_titleLines.at(0).toHtmlEscaped() +
                    QStringLiteral("<br>") + m_titleLines.at(1).toHtmlEscaped() + QStringLiteral("</div>"));

    if (DataModule1 && DataModule1->Connected()) {
        TSqlQuery &q = DataModule1->SQLQuery1;
        q.Close();
        q.SetSQL(QStringLiteral("SELECT F_date, F_score FROM T_SESSIONS WHERE F_idarme =:idarme AND F_date BETWEEN "
                                ":D1 AND :D2 AND F_score > 0  ORDER BY F_date"));
        q.BindInt(QStringLiteral(":idarme"), m_idArme);
        q.BindDate(QStringLiteral(":D1"), range.First);
        q.BindDate(QStringLiteral(":D2"), range.Last);
        q.Open();
        while (!q.Eof()) {
            const QDate date = q.AsDate(QStringLiteral("F_date"));
            m_points << QPointF(DateMs(date), q.AsReal(QStringLiteral("F_score")));
            m_labels << ChartDateLabel(date);
            q.Next();
        }
        q.Close();
    }
    Chart1LineSeries->append(m_points);

    if (m_markStyle != TMarkStyle::None) {
        QFont markFont = font();
        markFont.setPointSizeF(std::max(7.0, markFont.pointSizeF() - 1));
        for (int i = 0; i < m_points.size(); ++i)
            m_marks << new TChartMark(ChartMarkText(m_markStyle, m_labels.at(i), m_points.at(i).y()), markFont, Chart);
    }

    ComputeRanges();
    // Nice numbers change the tick count: start from the same count on every redraw.
    AxisScores->setTickCount(5);
    ApplyRanges();
    if (!m_proportional)
        AxisScores->applyNiceNumbers();
    UpdateOverlay();
}

void TFormGraphiques::ComputeRanges()
{
    if (m_points.isEmpty()) {
        const TPeriodRange range =
            PeriodRange(TPeriod(std::clamp(ComboBoxPeriode->currentIndex(), 0, 5)), Clock::Today());
        const QDate today = Clock::Today();
        const QDate first = range.First.year() < 1901 ? MonthsBack(today, 1) : range.First;
        const QDate last = range.Last > today ? today : range.Last;
        m_ranges = {DateMs(first), DateMs(last.addDays(1)), 0, 10};
        return;
    }
    double x0 = m_points.first().x(), x1 = x0, y0 = m_points.first().y(), y1 = y0;
    for (const QPointF &p : m_points) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    // Room at both ends for the marks of the first and last sessions.
    const double xPad = std::max((x1 - x0) * 0.05, kMsPerDay);
    const double yPad = y1 > y0 ? (y1 - y0) * 0.15 : std::max(1.0, std::abs(y0) * 0.1);
    m_ranges = {x0 - xPad, x1 + xPad, y0 - yPad, y1 + yPad};
}

void TFormGraphiques::ApplyRanges()
{
    TRanges r = m_ranges;
    const QRectF plot = Chart->plotArea();
    if (m_proportional && plot.width() > 1 && plot.height() > 1) {
        // One day on the date axis takes as many pixels as one point on the score axis.
        const double xDays = (r.X1 - r.X0) / kMsPerDay;
        const double scale = std::max(xDays / plot.width(), (r.Y1 - r.Y0) / plot.height());
        const double xc = (r.X0 + r.X1) / 2;
        const double yc = (r.Y0 + r.Y1) / 2;
        const double xHalf = scale * plot.width() / 2 * kMsPerDay;
        const double yHalf = scale * plot.height() / 2;
        r = {xc - xHalf, xc + xHalf, yc - yHalf, yc + yHalf};
    }
    const auto differs = [](double a, double b) { return std::abs(a - b) > 1e-9 * std::max(1.0, std::abs(a)); };
    if (differs(AxisDates->min().toMSecsSinceEpoch(), r.X0) || differs(AxisDates->max().toMSecsSinceEpoch(), r.X1))
        AxisDates->setRange(MsDate(r.X0), MsDate(r.X1));
    if (differs(AxisScores->min(), r.Y0) || differs(AxisScores->max(), r.Y1))
        AxisScores->setRange(r.Y0, r.Y1);
}

void TFormGraphiques::UpdateOverlay()
{
    if (m_placing)
        return;
    m_placing = true;
    const QRectF plot = Chart->plotArea();
    if (m_proportional)
        ApplyRanges(); // the plot area changed: keep the scales equal
    if (plot.width() < 1 || plot.height() < 1 || m_points.isEmpty()) {
        m_placing = false;
        return;
    }

    QList<QPointF> shadow;
    shadow.reserve(m_points.size());
    for (const QPointF &p : m_points)
        shadow << Chart->mapToValue(Chart->mapToPosition(p, Chart1LineSeries) + QPointF(kShadowOffset, kShadowOffset),
                                    Chart1LineSeries);
    m_shadow->replace(shadow);

    // Each mark goes above its point when there is room, else below, else one row further out.
    const QRectF area = Chart->rect();
    QList<QRectF> placed;
    for (int i = 0; i < m_marks.size(); ++i) {
        TChartMark *mark = m_marks.at(i);
        const QPointF anchor = Chart->mapToPosition(m_points.at(i), Chart1LineSeries);
        const QSizeF size = mark->BoxSize();
        const qreal left = std::clamp(anchor.x() - size.width() / 2, area.left() + 2,
                                      std::max(area.left() + 2, area.right() - size.width() - 2));
        QList<QRectF> candidates;
        for (int level = 0; level < 4; ++level) {
            const qreal step = level * (size.height() + 3);
            candidates << QRectF(QPointF(left, anchor.y() - kMarkGap - size.height() - step), size)
                       << QRectF(QPointF(left, anchor.y() + kMarkGap + step), size);
        }
        const auto fits = [&plot](const QRectF &box) {
            return box.top() >= plot.top() && box.bottom() <= plot.bottom();
        };
        const auto isFree = [&placed](const QRectF &box) {
            return std::none_of(placed.begin(), placed.end(),
                                [&box](const QRectF &other) { return other.adjusted(-2, -2, 2, 2).intersects(box); });
        };
        auto chosen = std::find_if(candidates.begin(), candidates.end(),
                                   [&](const QRectF &box) { return fits(box) && isFree(box); });
        if (chosen == candidates.end())
            chosen = std::find_if(candidates.begin(), candidates.end(), fits);
        const QRectF box = chosen != candidates.end() ? *chosen : candidates.first();
        mark->Place(anchor, box);
        placed << box;
    }
    m_placing = false;
}

QStringList TFormGraphiques::MarkTexts() const
{
    QStringList texts;
    for (const TChartMark *mark : m_marks)
        texts << mark->Text();
    return texts;
}

QList<QRectF> TFormGraphiques::MarkRects() const
{
    QList<QRectF> rects;
    for (const TChartMark *mark : m_marks)
        rects << mark->Box();
    return rects;
}

void TFormGraphiques::ActionExportChartPNGExecute()
{
    ExportWidgetPng(PngExportDialog(QStringLiteral("Enregistrer le graphique au format PNG"), m_photosGraphiques,
                                    QStringLiteral("Scores ") + m_titreSession + QStringLiteral(" - période ") +
                                        ComboBoxPeriode->currentText()),
                    Chart1);
}
