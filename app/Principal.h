#pragma once
// The main window: MDI parent of every form, its main menu (component names are stored data:
// Acessos.Menu), toolbar and labels pop-up, the logged-in user and his rights.
#include "app/MenuTable.h"

#include <QHash>
#include <QMainWindow>
#include <QPair>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmPrincipal(QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    static const QList<MenuItemDef>& menuDefs();

    // Takes the user from the login dialog, reads his rights, sets caption and status bar,
    // applies the rights and shows the window. Run at creation and after a log-off.
    void FormCreate();
    // Enables and shows each menu item as the user's Acessos rows say, greys the items whose
    // form is not wired, and mirrors the toolbar.
    void AplicaAcessos();
    // Closes every child window after asking; false when the user said No or a window
    // stayed open.
    bool FechaJanelas();

    QAction* item(const QString& name) const;
    QAction* botao(const QString& name) const;        // toolbar button
    QAction* itemEtiqueta(const QString& name) const; // labels pop-up item
    // Runs a menu item as a click would (nothing when it is disabled).
    void clica(const QString& name);

    void Efetuarlogof1Click();
    void GuiaSindical1Click();
    void ExcluiSciosinativos1Click();
    void SuporteOnLineviaChat1Click();
    void Sair1Click();
    void pmEtiquetasPopup();
    // Backup, restore and repair: close the child windows and the connection around the dialog.
    void manutencaoBanco(const QString& item);
    // Another desk restored or repaired the database: the file this desk reads is no longer the
    // one in the folder, and nothing could be saved in it. Says so, closes the child windows and
    // opens the file now in place (or ends the program when a window will not close). Checked
    // every few seconds and before a menu item opens its form; true when the file was replaced.
    bool verificaBancoSubstituido();
    static constexpr int kIntervaloVerificacao = 2000; // ms

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void criaMenu();
    void criaBarra();
    void executa(const QString& name);
    // The connection around work on the database file itself: closed, then opened again with
    // the union record and the lookup lists read anew.
    void fechaBanco();
    void reabreBanco();
    // Registers the work of this window behind its own menu items (exit, log-off, password,
    // users, purge, support chat, and the wrappers of the union guide and database items).
    void registraTrabalhoProprio();
    bool disponivel(const QString& name) const;
    // Whether the item and every menu above it are enabled (visible).
    bool ativoComPais(const QString& name) const;
    bool visivelComPais(const QString& name) const;

    QHash<QString, QAction*> m_items;
    QHash<QString, QAction*> m_botoes;
    QHash<QString, QAction*> m_etiquetas;
    QHash<QString, QPair<bool, bool>> m_acessos; // Menu -> (Visivel, Ativo)
    bool m_acessosLidos = false;                 // false: the rights could not be read, only leaving is allowed

    QMdiArea* mdiArea;
    QToolBar* tbrMain;
    QMenu* pmEtiquetas;
    QLabel* painelUsuario; // status bar panel 0
    QLabel* painelTexto;   // status bar panel 1
    bool m_reabrindo = false;
};
