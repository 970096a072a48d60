/*
 * Turns a report template into XML and back, and looks up its styles by name and its bands by
 * kind. Saving runs through the write helpers, loading through XmlReader, which walks the same
 * element tree and fills a template as it goes. Both sides spell out the attribute names
 * separately, so a name changed in a writer has to change in the matching read method too. Bad
 * input reaches the caller of fromXml in one way: as an empty template marked broken.
 */
#include "reports/engine/reporttemplate.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace reports {

namespace {

// Indexed by the numeric value of BandKind, so the order has to match the enum: entry 3 is
// "MasterData" because BandKind::MasterData is 3. The texts are stored in saved XML, so renaming
// one makes documents with the old name load as broken.
const char* const kKindNames[] = {"ReportTitle", "PageHeader", "GroupHeader", "MasterData",
                                  "GroupFooter", "Summary", "PageFooter", "DetailData"};

QString num(double value) { return QString::number(value, 'g', 12); }
QString boolText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
// The eight-digit form keeps the alpha channel. An invalid colour becomes an empty text, which
// color() turns back into an invalid colour, so "no fill" survives saving and loading.
QString colorText(const QColor& c) { return c.isValid() ? c.name(QColor::HexArgb) : QString(); }
QString timeText(const QDateTime& t) { return t.isValid() ? t.toString(Qt::ISODateWithMs) : QString(); }

// Adds its attributes to whichever element is open, so it has to run after the Report start tag
// and before the first child element.
void writeOptions(QXmlStreamWriter& w, const ReportOptions& o)
{
    w.writeAttribute(QStringLiteral("name"), o.name);
    w.writeAttribute(QStringLiteral("author"), o.author);
    w.writeAttribute(QStringLiteral("versionMajor"), o.versionMajor);
    w.writeAttribute(QStringLiteral("versionMinor"), o.versionMinor);
    w.writeAttribute(QStringLiteral("versionRelease"), o.versionRelease);
    w.writeAttribute(QStringLiteral("versionBuild"), o.versionBuild);
    w.writeAttribute(QStringLiteral("created"), timeText(o.created));
    w.writeAttribute(QStringLiteral("changed"), timeText(o.changed));
}

void writePage(QXmlStreamWriter& w, const PageSettings& p)
{
    w.writeStartElement(QStringLiteral("Page"));
    w.writeAttribute(QStringLiteral("orientation"), p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("marginLeft"), num(p.marginLeft));
    w.writeAttribute(QStringLiteral("marginTop"), num(p.marginTop));
    w.writeAttribute(QStringLiteral("marginRight"), num(p.marginRight));
    w.writeAttribute(QStringLiteral("marginBottom"), num(p.marginBottom));
    w.writeEndElement();
}

void writeStyle(QXmlStreamWriter& w, const ReportStyle& s)
{
    w.writeStartElement(QStringLiteral("Style"));
    w.writeAttribute(QStringLiteral("name"), s.name);
    w.writeAttribute(QStringLiteral("font"), s.fontFamily);
    w.writeAttribute(QStringLiteral("size"), num(s.fontSize));
    w.writeAttribute(QStringLiteral("bold"), boolText(s.bold));
    w.writeAttribute(QStringLiteral("italic"), boolText(s.italic));
    w.writeAttribute(QStringLiteral("color"), colorText(s.color));
    w.writeAttribute(QStringLiteral("fill"), colorText(s.fill));
    w.writeAttribute(QStringLiteral("frame"), QString::number(s.frame));
    w.writeAttribute(QStringLiteral("frameWidth"), num(s.frameWidth));
    w.writeEndElement();
}

void writeText(QXmlStreamWriter& w, const TextObject& t)
{
    w.writeStartElement(QStringLiteral("Text"));
    w.writeAttribute(QStringLiteral("left"), num(t.geometry.left()));
    w.writeAttribute(QStringLiteral("top"), num(t.geometry.top()));
    w.writeAttribute(QStringLiteral("width"), num(t.geometry.width()));
    w.writeAttribute(QStringLiteral("height"), num(t.geometry.height()));
    w.writeAttribute(QStringLiteral("style"), t.style);
    // Stored as the number of the combined Qt flags: AlignLeft | AlignVCenter is 1 + 128, written
    // as "129".
    w.writeAttribute(QStringLiteral("align"), QString::number(int(t.alignment)));
    w.writeAttribute(QStringLiteral("format"), t.format);
    // Written only when set; readText takes a missing attribute as false.
    if (t.hideZeros)
        w.writeAttribute(QStringLiteral("hideZeros"), boolText(true));
    // Has to follow the attributes, because character data closes the start tag. The writer
    // escapes characters such as < and & in the text.
    w.writeCharacters(t.text);
    w.writeEndElement();
}

void writeBand(QXmlStreamWriter& w, const Band& b)
{
    w.writeStartElement(QStringLiteral("Band"));
    w.writeAttribute(QStringLiteral("kind"), ReportTemplate::kindName(b.kind));
    w.writeAttribute(QStringLiteral("height"), num(b.height));
    w.writeAttribute(QStringLiteral("condition"), b.condition);
    w.writeAttribute(QStringLiteral("dataset"), b.dataset);
    if (!b.newPageIf.isEmpty())
        w.writeAttribute(QStringLiteral("newPageIf"), b.newPageIf);
    // Both stripe attributes depend on a valid colour; without them readBand gives an invalid
    // colour and stripeBold false.
    if (b.stripe.isValid()) {
        w.writeAttribute(QStringLiteral("stripe"), colorText(b.stripe));
        w.writeAttribute(QStringLiteral("stripeBold"), boolText(b.stripeBold));
    }
    for (const TextObject& t : b.objects)
        writeText(w, t);
    w.writeEndElement();
}

// Reads the template's elements; throws nothing, reports failure through the reader.
class XmlReader {
public:
    explicit XmlReader(const QByteArray& xml) : r(xml) {}

    // Fills t while reading, so after a false result t may hold half a template and must be
    // dropped. False means a wrong root element, malformed XML or a value that cleared ok.
    bool read(ReportTemplate& t)
    {
        if (!r.readNextStartElement() || r.name() != QLatin1String("Report"))
            return false;
        // Attributes belong to the current start tag, so they are read before the loop moves on to
        // the children.
        readOptions(t.options);
        while (r.readNextStartElement()) {
            if (r.name() == QLatin1String("Page"))
                readPage(t.page);
            else if (r.name() == QLatin1String("Styles"))
                readList("Style", [&] { t.styles.append(readStyle()); });
            else if (r.name() == QLatin1String("Bands"))
                readList("Band", [&] { t.bands.append(readBand()); });
            else
                r.skipCurrentElement();
        }
        // The loop above stops at the closing Report tag or at an error. Reading on to the end
        // brings out errors behind that tag, such as a second root element; atEnd() is also true
        // after an error, so this finishes.
        while (!r.atEnd())
            r.readNext();
        return !r.hasError() && ok;
    }

private:
    QXmlStreamReader r;
    // Cleared by a number that does not parse or an unknown band kind and not set again, so one
    // bad value fails the whole document although reading goes on.
    bool ok = true;

    QString attr(const char* name) const { return r.attributes().value(QLatin1String(name)).toString(); }
    // A missing or empty attribute gives the fallback and is no error; text that is not a number,
    // such as "abc", clears ok.
    double number(const char* name, double fallback)
    {
        const QString text = attr(name);
        if (text.isEmpty())
            return fallback;
        bool good = false;
        const double value = text.toDouble(&good);
        ok = ok && good;
        return value;
    }
    // Unlike number(), a text that is no colour does not clear ok; it just gives an invalid
    // colour.
    QColor color(const char* name)
    {
        const QString text = attr(name);
        return text.isEmpty() ? QColor() : QColor::fromString(text);
    }
    // Calls readOne for each matching child and skips the others. readOne must consume its element
    // up to the end tag, or the next readNextStartElement would stop at that tag and end the list
    // early.
    template <typename ReadOne>
    void readList(const char* element, ReadOne readOne)
    {
        while (r.readNextStartElement()) {
            if (r.name() == QLatin1String(element))
                readOne();
            else
                r.skipCurrentElement();
        }
    }
    QDateTime moment(const char* name) const { return QDateTime::fromString(attr(name), Qt::ISODateWithMs); }

    void readOptions(ReportOptions& o)
    {
        o.name = attr("name");
        o.author = attr("author");
        o.versionMajor = attr("versionMajor");
        o.versionMinor = attr("versionMinor");
        o.versionRelease = attr("versionRelease");
        o.versionBuild = attr("versionBuild");
        o.created = moment("created");
        o.changed = moment("changed");
    }

    void readPage(PageSettings& p)
    {
        p.landscape = attr("orientation") == QLatin1String("landscape");
        p.marginLeft = number("marginLeft", p.marginLeft);
        p.marginTop = number("marginTop", p.marginTop);
        p.marginRight = number("marginRight", p.marginRight);
        p.marginBottom = number("marginBottom", p.marginBottom);
        // Moves to the end tag of Page, so that the loop in read() continues with the next
        // sibling.
        r.skipCurrentElement();
    }

    ReportStyle readStyle()
    {
        ReportStyle s;
        s.name = attr("name");
        s.fontFamily = attr("font");
        s.fontSize = number("size", s.fontSize);
        s.bold = attr("bold") == QLatin1String("1");
        s.italic = attr("italic") == QLatin1String("1");
        s.color = color("color");
        s.fill = color("fill");
        s.frame = int(number("frame", 0));
        s.frameWidth = number("frameWidth", s.frameWidth);
        r.skipCurrentElement();
        return s;
    }

    TextObject readText()
    {
        TextObject t;
        t.geometry = QRectF(number("left", 0), number("top", 0), number("width", 0), number("height", 0));
        t.style = attr("style");
        // The fallback is the object's own default, so a text without this attribute stays
        // left-aligned and vertically centred.
        t.alignment = Qt::Alignment(int(number("align", int(t.alignment))));
        t.format = attr("format");
        t.hideZeros = attr("hideZeros") == QLatin1String("1");
        // Comes last because it moves the reader to the end tag, where the attributes are gone. A
        // child element inside Text is an error here and makes the template broken.
        t.text = r.readElementText();
        return t;
    }

    Band readBand()
    {
        Band b;
        bool known = false;
        b.kind = ReportTemplate::kindFromName(attr("kind"), &known);
        // An unknown kind comes back as MasterData, so the failure has to be kept here or the band
        // would pass for a data band.
        ok = ok && known;
        b.height = number("height", b.height);
        b.condition = attr("condition");
        b.dataset = attr("dataset");
        b.stripe = color("stripe");
        b.stripeBold = attr("stripeBold") == QLatin1String("1");
        b.newPageIf = attr("newPageIf");
        while (r.readNextStartElement()) {
            if (r.name() == QLatin1String("Text"))
                b.objects.append(readText());
            else
                r.skipCurrentElement();
        }
        return b;
    }
};

} // namespace

// With the default margins a portrait page gives 210 - 10 - 10 = 190 by 297 - 10 - 10 = 277,
// starting at (10, 10). Nothing is clamped: margins wider than the paper give a negative size.
QRectF PageSettings::contentRect() const
{
    const QSizeF paper = paperSize();
    return QRectF(marginLeft, marginTop, paper.width() - marginLeft - marginRight,
                  paper.height() - marginTop - marginBottom);
}

// The broken mark is not written, so a broken template that is saved reads back as an ordinary
// empty one.
QByteArray ReportTemplate::toXml() const
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Report"));
    writeOptions(w, options);
    writePage(w, page);
    w.writeStartElement(QStringLiteral("Styles"));
    for (const ReportStyle& s : styles)
        writeStyle(w, s);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Bands"));
    for (const Band& b : bands)
        writeBand(w, b);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

ReportTemplate ReportTemplate::fromXml(const QByteArray& xml)
{
    ReportTemplate t;
    XmlReader reader(xml);
    if (reader.read(t))
        return t;
    // A fresh template is returned because t may already hold the styles and bands read before the
    // failure.
    ReportTemplate broken;
    broken.m_broken = true;
    return broken;
}

// The match is exact and case-sensitive, and the first of several styles with the same name wins.
// The loop has to go by reference, since the address returned is that of the list's own element.
const ReportStyle* ReportTemplate::style(const QString& name) const
{
    for (const ReportStyle& s : styles)
        if (s.name == name)
            return &s;
    return nullptr;
}

const Band* ReportTemplate::firstBand(BandKind kind) const
{
    for (const Band& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

// The pointers lead into bands, so adding or removing bands can leave them dangling.
QList<const Band*> ReportTemplate::bandsOf(BandKind kind) const
{
    QList<const Band*> result;
    for (const Band& b : bands)
        if (b.kind == kind)
            result.append(&b);
    return result;
}

QString ReportTemplate::kindName(BandKind kind)
{
    return QString::fromLatin1(kKindNames[int(kind)]);
}

// ok must not be null, as it is written on both paths. Check it before using the result, because
// MasterData is also a genuine answer.
BandKind ReportTemplate::kindFromName(const QString& name, bool* ok)
{
    for (int i = 0; i < int(std::size(kKindNames)); ++i) {
        if (name == QLatin1String(kKindNames[i])) {
            *ok = true;
            return BandKind(i);
        }
    }
    *ok = false;
    return BandKind::MasterData;
}

// Counting m_broken keeps a broken template different from an ordinary empty one. Margins compare
// exactly, so one of 1.0 / 3, saved as 0.333333333333, is unequal after loading.
bool ReportTemplate::operator==(const ReportTemplate& other) const
{
    return options == other.options && page == other.page && styles == other.styles && bands == other.bands
        && m_broken == other.m_broken;
}

} // namespace reports
