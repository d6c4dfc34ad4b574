#pragma once
// Editores vinculados a colunas: cada um sabe mostrar o valor da linha atual,
// devolver o valor digitado e ficar somente leitura.
#include "ui/DeclaracaoCadastro.h"

#include <QObject>
#include <QVariant>
#include <memory>

class QWidget;
class ClientDataSet;

class EditorCampo : public QObject {
    Q_OBJECT
public:
    EditorCampo(const CampoTela& campo, const CampoDef* def) : m_campo(campo), m_def(def) {}
    ~EditorCampo() override = default;

    virtual QWidget* widget() const = 0;
    virtual QWidget* alvoFoco() const { return widget(); }
    virtual void carrega(const QVariant& valor) = 0;
    virtual QVariant valor() const = 0;
    virtual void setSomenteLeitura(bool somente) = 0;
    // Verifica o texto digitado; falso com a mensagem para o usuário.
    virtual bool valida(QString* mensagem) const { Q_UNUSED(mensagem); return true; }
    // Enter/Setas movem o foco neste editor (não em memos e grupos de opção).
    virtual bool navegaComTeclas() const { return true; }

    const CampoTela& campo() const { return m_campo; }
    QString coluna() const { return m_campo.coluna; }
    QString rotulo() const;
    QString rotuloMensagem() const; // nome do campo nas mensagens de recusa

signals:
    void alterado();

protected:
    CampoTela m_campo;
    const CampoDef* m_def;
};

// Cria o editor certo para o campo.
std::unique_ptr<EditorCampo> criaEditor(const CampoTela& campo, const CampoDef* def, QWidget* pai);

// Converte uma máscara de edição ("(99)9999-9999") na máscara de entrada do Qt.
QString mascaraEntradaQt(const QString& mascara);
