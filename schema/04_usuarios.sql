-- Usuários e permissões (colunas em minúsculas). A senha guarda a forma com
-- hash, mais larga que os 20 caracteres das edições anteriores.

CREATE TABLE IF NOT EXISTS usuarios (
  id_usuario INT NOT NULL,
  nome VARCHAR(30),
  senha VARCHAR(128),
  PRIMARY KEY (id_usuario)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS permissoes (
  id_permissao INT NOT NULL,
  id_usuario INT,
  cadastro VARCHAR(45),
  acesso CHAR(1),
  modificacao CHAR(1),
  PRIMARY KEY (id_permissao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
