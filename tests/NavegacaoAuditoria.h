#pragma once
// Navegação de teste que abre só a janela "Auditoria", como a janela principal
// faria com o comando: o botão "Histórico" das telas chega até ela.
#include "ui/Comandos.h"
#include "ui/TelaAuditoria.h"

#include <memory>

namespace BancoTeste {

struct NavegacaoAuditoria {
    std::unique_ptr<TFAuditoria> janela;

    NavegacaoAuditoria()
    {
        const QString id = QStringLiteral("TFAuditoria");
        defineNavegacao({[this, id](const QString& pedido) {
                             if (pedido == id && !janela)
                                 janela = std::make_unique<TFAuditoria>();
                         },
                         [this, id](const QString& pedido) -> QWidget* {
                             return pedido == id ? janela.get() : nullptr;
                         }});
    }
    ~NavegacaoAuditoria() { defineNavegacao({}); }
    NavegacaoAuditoria(const NavegacaoAuditoria&) = delete;
    NavegacaoAuditoria& operator=(const NavegacaoAuditoria&) = delete;
};

}
