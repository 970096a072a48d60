#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>

namespace reports {

// The report's own identity: name, author, four version parts (texts) and two moments.
struct ReportOptions {
    QString name;
    QString author;
    QString versionMajor, versionMinor, versionRelease, versionBuild;
    QDateTime created;
    QDateTime changed;
    bool operator==(const ReportOptions&) const = default;
};

// An A4 page, portrait or landscape, with margins in millimetres.
struct PageSettings {
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    // The paper size in millimetres, turned for landscape.
    QSizeF paperSize() const { return landscape ? QSizeF(297, 210) : QSizeF(210, 297); }
    // The printable area in millimetres, relative to the paper's top left corner.
    QRectF contentRect() const;
    bool operator==(const PageSettings&) const = default;
};

// Frame lines of a style, combined as bits.
enum FrameLine { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

// A named text style. The font size is in pixels at 96 dpi; an invalid colour means the
// window text colour (black on paper), an invalid fill colour means no fill.
struct ReportStyle {
    QString name;
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 12;
    bool bold = false;
    bool italic = false;
    QColor color;
    QColor fill;
    int frame = FrameNone;
    double frameWidth = 0.2; // millimetres
    bool operator==(const ReportStyle&) const = default;
};

// The kinds of bands, in the order they are usually listed.
// A detail band prints the rows of its dataset that belong to the master row printed just
// before it; its condition links them: "DETAILFIELD=MASTERFIELD".
enum class BandKind { ReportTitle, PageHeader, GroupHeader, MasterData, GroupFooter, Summary, PageFooter, DetailData };

// A text on a band: geometry in millimetres relative to the band, text with [expressions],
// a style name, an alignment and an optional format ("0.00", "dd.mm.yyyy").
struct TextObject {
    QRectF geometry;
    QString text;
    QString style;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString format;
    // A value that is zero ("0", "0:00", "0,00") prints as an empty text.
    bool hideZeros = false;
    bool operator==(const TextObject&) const = default;
};

// A band: its kind, height in millimetres, the group condition (group headers), the dataset
// (master data) and its texts. Group footers pair with group headers from the inside out.
struct Band {
    BandKind kind = BandKind::MasterData;
    double height = 5;
    QString condition;
    QString dataset;
    QList<TextObject> objects;
    // Data bands: every second line ([Line#] odd) is filled with this colour and, with
    // stripeBold, printed in bold black type. An invalid colour: no stripes.
    QColor stripe;
    bool stripeBold = false;
    // Group headers: a variable (or "1") that, when it holds 1, starts every group but the
    // first on a new page.
    QString newPageIf;
    bool operator==(const Band&) const = default;
};

// A report template: options, page, styles and bands; loaded from and saved to XML.
class ReportTemplate {
public:
    ReportOptions options;
    PageSettings page;
    QList<ReportStyle> styles;
    QList<Band> bands;

    // The template as an XML document (UTF-8).
    QByteArray toXml() const;
    // The template read from XML; unreadable XML gives an empty template marked broken.
    static ReportTemplate fromXml(const QByteArray& xml);
    // True when this template came from unreadable XML.
    bool isBroken() const { return m_broken; }
    // True when the template has no bands and no styles.
    bool isEmpty() const { return bands.isEmpty() && styles.isEmpty(); }
    // The style of that name, or nullptr; the pointer is valid while styles are unchanged.
    const ReportStyle* style(const QString& name) const;
    // The first band of that kind, or nullptr; valid while bands are unchanged.
    const Band* firstBand(BandKind kind) const;
    // The bands of that kind in template order.
    QList<const Band*> bandsOf(BandKind kind) const;
    // Band kind names as used in the XML ("MasterData"); unknown names give false in ok.
    static QString kindName(BandKind kind);
    static BandKind kindFromName(const QString& name, bool* ok);

    bool operator==(const ReportTemplate& other) const;

private:
    bool m_broken = false;
};

} // namespace reports
