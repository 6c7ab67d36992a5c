#pragma once
// Report helpers shared by the report forms: the union's letterhead on page reports, the
// printer mapping of text reports, logos stored as bitmap or JPEG, and the owner-drawn
// columns of the grouped employer tree.
#include "platform/report/Report.h"

#include <QSqlRecord>
#include <QStyledItemDelegate>

namespace textprint {
class TextReport;
}

// The twelve letterhead items, by name.
extern const QStringList ItensCabecalhoRodape;

// Shows or hides the letterhead items of the report and fills them from the union record:
// the four logos (bitmap or JPEG), the name and CNPJ captions, the base-territory text and
// the two or three footer lines.
void CustomizaCabecalhoRodape(report::Report& form, bool visivel);
// The same with a given union record (tests, callers that already hold it).
void CustomizaCabecalhoRodape(report::Report& form, bool visivel, const QSqlRecord& sindicato);

// The RTF paragraph of the base-territory item.
QString TextoBaseTerritorial(const QString& baseTerritorial);

// Replaces the printer mapping list of a text report.
void MapeiaImpressoras(textprint::TextReport& relatorio);

// Loads a logo stored as a blob into an image item: type "Bitmap" when it loads as a
// Windows bitmap, otherwise "JPEG".
void CarregaLogotipo(report::Element& item, const QByteArray& blob);

// The letterhead laid out on a page header and a page footer as wide as the canvas; the
// heights below are what the bands need.
namespace letterhead {
constexpr double headerHeightMm = 32;
constexpr double footerHeightMm = 16;
void drawHeader(report::Canvas& canvas);
void drawFooter(report::Canvas& canvas);
} // namespace letterhead

// Custom drawing of the grouped employer tree: offices (items without employer data) in
// blue bold; employers in black with the group from 440 px and the town from 620 px.
// Employer items carry their texts in the roles below; InfoRole marks an employer item.
class TCustomizacao : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum Roles { InfoRole = Qt::UserRole + 100, GrupoRole, CidadeRole };
    static constexpr int colunaGrupo = 440;
    static constexpr int colunaCidade = 620;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void desenharColunasTreeView(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};
