#pragma once
// Sorteios reprodutíveis para a massa de dados: mt19937 com semente fixa e
// conversões próprias (as distribuições da biblioteca padrão mudam de uma
// implementação para outra; estas dão a mesma sequência em qualquer lugar).
#include <QString>
#include <cstdint>
#include <random>
#include <vector>

class Aleatorio {
public:
    explicit Aleatorio(std::uint32_t semente) : m_mt(semente) {}

    // Inteiro em [minimo, maximo], inclusive.
    int inteiro(int minimo, int maximo)
    {
        const std::uint64_t faixa = std::uint64_t(std::int64_t(maximo) - minimo + 1);
        return int(minimo + std::int64_t((std::uint64_t(m_mt()) * faixa) >> 32));
    }
    // Real em [minimo, maximo).
    double real(double minimo, double maximo) { return minimo + (maximo - minimo) * (m_mt() / 4294967296.0); }
    bool chance(double probabilidade) { return m_mt() / 4294967296.0 < probabilidade; }
    int indice(std::size_t tamanho) { return inteiro(0, int(tamanho) - 1); }

    template <class T>
    const T& escolhe(const std::vector<T>& itens) { return itens[size_t(indice(itens.size()))]; }

    // Índice sorteado com os pesos dados (não precisam somar 1).
    int ponderado(const std::vector<double>& pesos)
    {
        double total = 0;
        for (double p : pesos)
            total += p;
        double alvo = real(0, total);
        for (size_t i = 0; i < pesos.size(); ++i) {
            alvo -= pesos[i];
            if (alvo < 0)
                return int(i);
        }
        return int(pesos.size()) - 1;
    }

    QString digitos(int quantos)
    {
        QString s;
        s.reserve(quantos);
        for (int i = 0; i < quantos; ++i)
            s += QChar(u'0' + inteiro(0, 9));
        return s;
    }

private:
    std::mt19937 m_mt;
};
