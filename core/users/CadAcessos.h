#pragma once
// The rights editor: a tree of the main window's menu in which each item is visible,
// greyed or hidden for one user. Saved (Acessos, in one transaction) when it closes.
#include <QDialog>
#include <QHash>
#include <QPair>

class QCheckBox;
class QLabel;
class QMenuBar;
class QAction;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmCadAcessos : public QDialog {
    Q_OBJECT
public:
    // Node states.
    enum Estado { Oculto = 0, Ativo = 1, Desativado = 2 };

    // menu: the menu to show (the main window's when null).
    TfrmCadAcessos(QWidget* parent, int usuario, const QString& nome, QMenuBar* menu = nullptr);
    static TfrmCadAcessos* cria(QWidget* owner, int usuario, const QString& nome);

    void MontaArvore();
    int EstadoItem(const QString& name) const;
    void GravaAcessos();

    // The node of a component name (tests), its state and name.
    QTreeWidgetItem* node(const QString& name) const;
    static int estado(const QTreeWidgetItem* node);
    static QString nome(const QTreeWidgetItem* node);
    void setEstado(QTreeWidgetItem* node, int estado);

    void ckVisivelClick();
    void ckAtivoClick();

    void done(int result) override;

private:
    void TrataItem(QAction* item, QTreeWidgetItem* parent);
    QTreeWidgetItem* addNode(QAction* item, QTreeWidgetItem* parent);
    void TreeView1Change();

    int m_usuario;
    QMenuBar* m_menu;
    QHash<QString, QPair<bool, bool>> m_acessos; // name -> (Visivel, Ativo)
    bool m_gravado = false;

    QToolButton* btSair;
    QLabel* lblUsuario;
    QTreeWidget* TreeView1;
    QCheckBox* ckVisivel;
    QCheckBox* ckAtivo;
};
