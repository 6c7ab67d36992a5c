#pragma once
// "Foto": the photo of an appointment's patient, in a small window that stays on top.
#include <QDialog>
#include <QImage>
#include <QVariant>

class QLabel;

class TformFotoDentista : public QDialog {
    Q_OBJECT
public:
    explicit TformFotoDentista(QWidget* parent = nullptr);

    void setFoto(const QImage& foto);

private:
    QLabel* imgFoto; // 225 x 300
};

namespace dental {
// What the photo window shows of a patient: nothing to show (no patient row, no photo), or
// the picture; `naoImagem` when the stored bytes are no picture.
struct FotoPaciente {
    bool encontrado = false; // the member's or the dependant's row exists
    bool naoImagem = false;
    QImage imagem;
};
FotoPaciente fotoPaciente(int tipo, qint64 socio, const QVariant& dependente);
} // namespace dental
