/*
 * Lays out the dentist's day sheet and the patient envelope as report documents. folhaDia drives a
 * Montagem, which opens the first page with the union, day, dentist and two heading rows. It then
 * prints the agenda rows, the "Encaixes" and "Emergências" blocks padded to minimum row counts,
 * the "Total" line and, in the standard layout only, the legend. Every line passes through cabe,
 * which opens a new page with the heading repeated when the line would not fit. Positions are
 * millimetres in the column table's frame, mapped onto the page by x.
 */
#include "services/dental/FolhaDia.h"

#include "core/config/Settings.h"
#include "core/helpers/FuncoesTexto.h"
#include "platform/db/Database.h"

namespace dental {

namespace {

// kAltura is 210 minus both margins, 197.3. cabe therefore breaks the page once a line would end
// below 6.35 + 197.3 = 203.65.
constexpr double kMargem = 6.35;
constexpr double kAltura = 210 - 2 * kMargem;
constexpr double kCabecalho = 29.1;
constexpr double kLinhaDetalhe = 5;
constexpr double kLinhaResumo = 4.2;
constexpr double kFim = 270.0; // right edge of the last column
// Minimum row counts for the squeeze-in and emergency blocks: when there are fewer entries, empty
// ruled rows make up the rest.
constexpr int kEncaixesMinimo = 5;
constexpr int kEmergenciasMinimo = 10;

// One column of the lower heading line. Its width runs to the next column's left edge, or to kFim
// for the last column.
struct Coluna {
    const char* titulo;
    double esquerda;
    const char* campo; // the list printed in it; nullptr: filled by hand
};

// Standard layout, lower heading line.
const Coluna kPadrao[] = {
    {"Sq", 10.8, "Seq"},     {"Hor.", 17.5, "Hora"},  {"Paciente", 30.2, "Paciente"}, {"Sócio", 96.6, "Socio"},
    {"", 144.7, "Telefone"}, {"T", 173.8, nullptr},   {"D", 180.4, nullptr},          {"De", 187.3, nullptr},
    {"F", 193.7, nullptr},   {"A", 200.6, nullptr},   {"Am", 206.6, nullptr},         {"Res", 213.5, nullptr},
    {"Per", 220.9, nullptr}, {"dec", 228.1, nullptr}, {"EC", 235.2, nullptr},         {"EM", 241.8, nullptr},
    {"OU", 247.9, nullptr},  {"Alt", 254.5, nullptr}, {"Endo", 261.1, nullptr},
};
// Alternative layout: Sócio starts further right, an Observações column is added, and only three
// columns are left to fill by hand.
const Coluna kAlternativa[] = {
    {"Sq", 10.8, "Seq"},
    {"Hor.", 17.5, "Hora"},
    {"Paciente", 30.2, "Paciente"},
    {"Sócio", 103.1, "Socio"},
    {"Observações", 162.4, "Observacoes"},
    {"", 215.2, "Telefone"},
    {"Falta", 238.7, nullptr},
    {"Atraso", 247.6, nullptr},
    {"Desm.", 259.1, nullptr},
};

// A group title in the upper heading line, boxed from `de` to `ate`. For example, "ASSIDUIDADE"
// spans 173.8 to 206.6, above the T, D, De, F and A columns.
struct Superior {
    const char* titulo;
    double de, ate;
};
const Superior kSuperiorPadrao[] = {{"DADOS PESSOAIS", 10.8, 144.7},
                                    {"TELEFONE", 144.7, 173.8},
                                    {"ASSIDUIDADE", 173.8, 206.6},
                                    {"REST", 206.6, 220.9},
                                    {"EXO", 220.9, 235.2}};
const Superior kSuperiorAlternativa[] = {{"DADOS PESSOAIS", 10.8, 162.4}, {"TELEFONE", 215.2, 238.7}};

// Maps a column's field name to its list. An unknown name, or an index past the list's end, gives
// an empty string, so that cell gets no text.
QString valor(const ListasImpressao& l, const char* campo, int i)
{
    const QString c = QString::fromLatin1(campo);
    const QStringList* lista = c == QLatin1String("Seq") ? &l.Seq
        : c == QLatin1String("Hora")                     ? &l.Hora
        : c == QLatin1String("Paciente")                 ? &l.Paciente
        : c == QLatin1String("Socio")                    ? &l.Socio
        : c == QLatin1String("Telefone")                 ? &l.Telefone
        : c == QLatin1String("Observacoes")              ? &l.Observacoes
                                                         : nullptr;
    return lista ? lista->value(i) : QString();
}

// Builds the report page by page. m_y is the top of the next line on the last page. m_folha is
// held by reference, so the FolhaDia must outlive the builder.
class Montagem {
public:
    Montagem(const FolhaDia& folha, bool alternativa) : m_folha(folha), m_alternativa(alternativa)
    {
        m_doc.name = QStringLiteral("Agenda do Dia para Dentista");
        m_doc.setup = report::PageSetup::a4(true).withMargins(kMargem, kMargem, kMargem, kMargem);
        if (alternativa)
            m_colunas = QList<Coluna>(std::begin(kAlternativa), std::end(kAlternativa));
        else
            m_colunas = QList<Coluna>(std::begin(kPadrao), std::end(kPadrao));
        novaPagina();
    }

    // Prints max(minimo, count) rows. With 2 squeeze-ins and a minimum of 5, rows 2 to 4 get a
    // null list and come out as empty boxes.
    void secao(const ListasImpressao& l, int minimo, double altura)
    {
        for (int i = 0; i < std::max(minimo, l.count()); ++i)
            linha(i < l.count() ? &l : nullptr, i, altura);
    }
    // A full-width boxed title, from 10.8 to kFim, at the summary line height.
    void titulo(const QString& texto)
    {
        cabe(kLinhaResumo);
        texto_(QRectF(x(10.8), m_y, kFim - 10.8, kLinhaResumo), texto, report::Font::arial(8, true), Qt::AlignLeft);
        caixa(QRectF(x(10.8), m_y, kFim - 10.8, kLinhaResumo));
        m_y += kLinhaResumo;
    }
    void legenda()
    {
        static const char* const kLegenda[][2] = {
            {"D.", "Dependente"},     {"T.", "Titular"},     {"A.", "Atraso"},     {"F.", "Falta"},
            {"EC.", "Exame Clínico"}, {"EM.", "Emergência"}, {"De.", "Desmarcou"}, {"Per.", "permanente"},
            {"De.", "Decíduo"},       {"Am.", "Amálgama"},   {"Res.", "Resina"},   {"ENDO", "Canal"},
        };
        // Reserves 10 mm so the legend stays on one page: its two rows take 1.5 + 4.2 + 4 = 9.7
        // mm.
        cabe(10);
        m_y += 1.5;
        report::Font f{QStringLiteral("Tahoma"), 8, false, false, false};
        report::Font negrito = f;
        negrito.bold = true;
        negrito.underline = true;
        double px = x(10.8);
        int n = 0;
        for (const auto& l : kLegenda) {
            texto_(QRectF(px, m_y, 11, 4), QString::fromUtf8(l[0]), negrito, Qt::AlignLeft);
            texto_(QRectF(px + 12, m_y, 29, 4), QString::fromUtf8(l[1]), f, Qt::AlignLeft);
            px += 42;
            // Six entries of 42 mm fill a row. After the 6th and 12th entries the pen returns to
            // the left edge and moves down 4.2 mm.
            if (++n % 6 == 0) {
                px = x(10.8);
                m_y += 4.2;
            }
        }
    }
    report::Document documento() { return m_doc; }

private:
    // Shifts a table coordinate onto the page so that the frame's 10.8 lands 2 mm inside the
    // margin: x(10.8) = 8.35 and x(30.2) = 27.75.
    double x(double mm) const { return kMargem + mm - 10.8 + 2; }
    report::Page& pagina() { return m_doc.pages.last(); }
    void texto_(const QRectF& r, const QString& t, const report::Font& f, Qt::Alignment a)
    {
        report::TextItem item;
        item.rect = r;
        item.text = t;
        item.font = f;
        item.align = a | Qt::AlignVCenter;
        pagina().items.append({item, -1});
    }
    void caixa(const QRectF& r)
    {
        report::BoxItem b;
        b.rect = r;
        b.penMm = 0.2;
        pagina().items.append({b, -1});
    }
    // For example, Sq spans 17.5 - 10.8 = 6.7 mm, and the last standard column, Endo, spans 270 -
    // 261.1 = 8.9 mm.
    double largura(int c) const { return (c + 1 < m_colunas.size() ? m_colunas[c + 1].esquerda : kFim) - m_colunas[c].esquerda; }
    void cabe(double altura)
    {
        if (m_y + altura > kMargem + kAltura)
            novaPagina();
    }
    void novaPagina()
    {
        m_doc.pages.append(report::Page());
        const double topo = kMargem;
        // Every page, including each one that cabe opens, repeats the union name, day, weekday and
        // dentist, then the two heading rows.
        texto_(QRectF(x(10.8), topo + 3.4, 261, 5), m_folha.sindicato, report::Font::arial(10, true), Qt::AlignHCenter);
        const report::Font rotulo = report::Font::arial(9, true);
        const report::Font campo = report::Font::arial(9);
        texto_(QRectF(x(10.8), topo + 13.2, 11, 4.5), QStringLiteral("Data :"), rotulo, Qt::AlignLeft);
        texto_(QRectF(x(22), topo + 13.2, 25, 4.5), m_folha.dia, campo, Qt::AlignLeft);
        texto_(QRectF(x(60), topo + 13.2, 9, 4.5), QStringLiteral("Dia :"), rotulo, Qt::AlignLeft);
        texto_(QRectF(x(69), topo + 13.2, 40, 4.5), m_folha.diaSemana, campo, Qt::AlignLeft);
        texto_(QRectF(x(120), topo + 13.2, 8, 4.5), QStringLiteral("Dr :"), rotulo, Qt::AlignLeft);
        texto_(QRectF(x(128), topo + 13.2, 120, 4.5), m_folha.dentista, campo, Qt::AlignLeft);
        const double superior = topo + 19.5;
        const double inferior = topo + 24.1;
        const report::Font cabecalho = report::Font::arial(9, true);
        if (m_alternativa) {
            for (const Superior& s : kSuperiorAlternativa) {
                texto_(QRectF(x(s.de), superior, s.ate - s.de, 4.6), QString::fromUtf8(s.titulo), cabecalho, Qt::AlignHCenter);
                caixa(QRectF(x(s.de), superior, s.ate - s.de, 4.6));
            }
        } else {
            for (const Superior& s : kSuperiorPadrao) {
                texto_(QRectF(x(s.de), superior, s.ate - s.de, 4.6), QString::fromUtf8(s.titulo), cabecalho, Qt::AlignHCenter);
                caixa(QRectF(x(s.de), superior, s.ate - s.de, 4.6));
            }
        }
        for (int c = 0; c < m_colunas.size(); ++c) {
            const QRectF r(x(m_colunas[c].esquerda), inferior, largura(c), 5);
            texto_(r, QString::fromUtf8(m_colunas[c].titulo), cabecalho, Qt::AlignHCenter);
            caixa(r);
        }
        // Lines start 29.1 mm below the top margin, at 35.45, which is exactly where the lower
        // heading row ends (topo + 24.1 + 5).
        m_y = topo + kCabecalho;
    }
    void linha(const ListasImpressao* l, int i, double altura)
    {
        cabe(altura);
        // A row whose Demitido is "S" gets a grey cross-hatched band across the full width. The
        // band is appended before the row's boxes and text, so they follow it in the page's items.
        if (l && l->Demitido.value(i) == QLatin1String("S")) {
            report::BoxItem banda;
            banda.rect = QRectF(x(10.8), m_y, kFim - 10.8, altura);
            banda.penMm = 0;
            banda.fill = QColor(211, 211, 211);
            banda.brush = Qt::DiagCrossPattern;
            pagina().items.append({banda, -1});
        }
        const report::Font f = report::Font::arial(8);
        for (int c = 0; c < m_colunas.size(); ++c) {
            const QRectF r(x(m_colunas[c].esquerda), m_y, largura(c), altura);
            caixa(r);
            // Padding rows and hand-filled columns keep only their box.
            if (!l || !m_colunas[c].campo)
                continue;
            const QString campo = QString::fromLatin1(m_colunas[c].campo);
            // Sequence and time are centred. Other text is left-aligned, and all text is inset 0.6
            // mm on each side.
            const bool centro = campo == QLatin1String("Seq") || campo == QLatin1String("Hora");
            const QString t = valor(*l, m_colunas[c].campo, i);
            if (!t.isEmpty())
                texto_(r.adjusted(0.6, 0, -0.6, 0), t, f, centro ? Qt::AlignHCenter : Qt::AlignLeft);
        }
        m_y += altura;
    }

    const FolhaDia& m_folha;
    bool m_alternativa;
    QList<Coluna> m_colunas;
    report::Document m_doc;
    double m_y = 0;
};

} // namespace

void ListasImpressao::adiciona(const QStringList& celulas, const TCellInfo& info)
{
    Seq << celulas.value(0);
    Hora << celulas.value(1);
    Paciente << celulas.value(2);
    Socio << celulas.value(3);
    Telefone << celulas.value(4);
    Observacoes << celulas.value(7);
    // A null flag gives an empty entry, otherwise "S" or "N". Cells 5 and 6 are not copied.
    Demitido << (info.Demitido.isNull() ? QString() : (info.Demitido.toBool() ? QStringLiteral("S") : QStringLiteral("N")));
}

bool usaFolhaAlternativa(const QString& cnpj)
{
    return settings::installationIs(QStringLiteral("CNPJFolhaDentista"), cnpj);
}

report::Document folhaDia(const FolhaDia& folha, bool alternativa)
{
    Montagem m(folha, alternativa);
    m.secao(folha.agenda, 0, kLinhaDetalhe);
    m.titulo(QStringLiteral("Encaixes"));
    m.secao(folha.encaixes, kEncaixesMinimo, kLinhaResumo);
    m.titulo(QStringLiteral("Emergências"));
    // When emergencies are hidden, an empty list is passed, so the block still prints its 10 blank
    // ruled rows.
    static const ListasImpressao kNenhuma;
    m.secao(folha.mostraEmergencias ? folha.emergencias : kNenhuma, kEmergenciasMinimo, kLinhaResumo);
    m.titulo(QStringLiteral("Total"));
    // The legend explains the standard layout's column codes, so the alternative layout prints
    // without it.
    if (!alternativa)
        m.legenda();
    return m.documento();
}

report::Document envelope(const QString& nome)
{
    report::Document d;
    d.name = QStringLiteral("Envelope - Dentista");
    // A 163 by 115 page with a 2 mm top margin. The name box sits 9.8 mm in from the left margin
    // and 7.4 mm down from the top margin, and it wraps long names.
    d.setup = report::PageSetup::custom(163, 115, true).withMargins(kMargem, 2, kMargem, kMargem);
    report::TextItem t;
    t.rect = QRectF(kMargem + 9.8, 2 + 7.4, 129.9, 37.6);
    t.text = nome;
    t.font = report::Font{QStringLiteral("Times New Roman"), 18, false, false, false};
    t.wordWrap = true;
    t.align = Qt::AlignLeft | Qt::AlignTop;
    d.pages.append(report::Page());
    d.pages[0].items.append({t, -1});
    return d;
}

QString nomeEnvelope(int tipo, qint64 socio, const QVariant& dependente)
{
    // A null `dependente` reads the holder's name from Socios. Any other value looks up that
    // holder's row in Dependentes.
    if (dependente.isNull())
        return db::scalar(QStringLiteral("SELECT Nome FROM Socios WHERE Tipo_ID = ? AND Socio_ID = ?"), {tipo, socio}).toString();
    return db::scalar(QStringLiteral("SELECT Nome FROM Dependentes WHERE Tipo_ID = ? AND Socio_ID = ? AND Dependente_ID = ?"),
                      {tipo, socio, dependente})
        .toString();
}

} // namespace dental
