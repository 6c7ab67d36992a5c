#pragma once
// The instance behind a seam (the prompter, the printers, the external programs, the start-up
// steps...): the one the program or a test installs, or else the default, made on first use.
// A seam is a global of its unit:
//   namespace { Seam<Printers, SystemPrinters> installed; }
//   Printers& printers() { return installed.get(); }
//   void setPrinters(Printers* p) { installed.install(p); }

namespace ui {

template <class Interface, class Default> class Seam {
public:
    Interface& get()
    {
        if (m_installed)
            return *m_installed;
        static Default fallback;
        return fallback;
    }

    // Installs an instance, or the default again with nullptr; the caller keeps ownership.
    void install(Interface* instance) { m_installed = instance; }

private:
    Interface* m_installed = nullptr;
};

} // namespace ui
