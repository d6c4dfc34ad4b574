#pragma once
// Dígitos verificadores e formatos dos documentos que o CT-e leva: CNPJ, CPF,
// chaves de acesso (módulo 11), inscrição estadual, CEP e códigos de UF.
#include <QString>

namespace fiscal {

// Só os algarismos do texto (tira pontos, barras, traços e espaços).
QString soDigitos(const QString& texto);

bool cnpjValido(const QString& texto);
bool cpfValido(const QString& texto);
// CNPJ (14 algarismos) ou CPF (11), conforme o tamanho.
bool cnpjOuCpfValido(const QString& texto);
// Algarismos de CNPJ (14) ou CPF (11) com a pontuação de costume; outro tamanho volta como veio.
QString cnpjOuCpfFormatado(const QString& digitos);

// Dígito módulo 11 das chaves de acesso (pesos 2 a 9 a partir da direita;
// resto 0 ou 1 dá dígito 0).
int digitoModulo11(const QString& digitos);
// Chave de 44 algarismos com o último dígito certo.
bool chaveValida(const QString& chave);

// "ISENTO" ou de 2 a 14 algarismos (pontuação ignorada).
bool inscricaoEstadualValida(const QString& texto);
// Inscrição como vai no XML: "ISENTO" ou só os algarismos.
QString inscricaoParaXml(const QString& texto);

bool cepValido(const QString& texto);

// Código IBGE da UF ("RS" -> 43); 0 para sigla desconhecida.
int codigoUf(const QString& uf);

} // namespace fiscal
