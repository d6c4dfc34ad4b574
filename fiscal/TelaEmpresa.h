#pragma once
// "Dados da Empresa": emitente e emissão do CT-e (tabela `empresa`) e, por
// máquina, o certificado A1 (arquivo e senha no ".ini").
#include "fiscal/EmpresaEmitente.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TCadEmpresa : public QWidget {
    Q_OBJECT
public:
    explicit TCadEmpresa(QWidget* pai = nullptr);

    bool gravar();          // falso quando recusou (mensagem mostrada, foco no campo)
    void conferirCertificado();
    QLineEdit* campo(const QString& rotulo) const { return m_campos.value(rotulo); }

private:
    void monta();
    void carrega();
    void escolheCidade();
    void escolheArquivo();
    fiscal::EmpresaEmitente daTela() const;
    QWidget* campoDaFalta(const QString& falta) const;

    QHash<QString, QLineEdit*> m_campos; // pelo rótulo da tela
    QComboBox* m_crt = nullptr;
    QComboBox* m_ambiente = nullptr;
    QComboBox* m_ufAutorizadora = nullptr;
    QSpinBox* m_serie = nullptr;
    QSpinBox* m_proximo = nullptr;
    QLineEdit* m_arquivo = nullptr;
    QLineEdit* m_senha = nullptr;
    QLabel* m_situacaoCertificado = nullptr;
    QPushButton* m_gravar = nullptr;
    fiscal::EmpresaEmitente m_lida;
};
