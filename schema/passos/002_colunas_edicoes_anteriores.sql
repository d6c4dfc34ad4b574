-- Passo 2: colunas que bancos de edições anteriores não têm (o programa as
-- acrescentava a cada conexão). Num banco criado pelo passo 1 nada muda.
-- Seguro para rodar de novo: ADD COLUMN IF NOT EXISTS não repete a coluna, e
-- a senha só é alargada quando a coluna é mais estreita que 128 (nunca
-- estreitada, nenhum valor é cortado).

ALTER TABLE lcto_acertos_diarias ADD COLUMN IF NOT EXISTS RPS DOUBLE AFTER VALOR;

ALTER TABLE lcto_acertos_fretes2 ADD COLUMN IF NOT EXISTS RPS DOUBLE AFTER VALOR;

SET @rf_alarga_senha = IF((SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS
                           WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'usuarios'
                             AND COLUMN_NAME = 'senha') < 128,
                          'ALTER TABLE usuarios MODIFY senha VARCHAR(128)', 'DO 0');

PREPARE rf_passo2 FROM @rf_alarga_senha;

EXECUTE rf_passo2;

DEALLOCATE PREPARE rf_passo2;
