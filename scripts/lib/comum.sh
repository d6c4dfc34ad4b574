# shellcheck shell=bash
# Funções comuns a scripts/run e scripts/test: pacotes, compilação, mensagens.

RF_RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
RF_BUILD="${RF_BUILD:-$RF_RAIZ/build}"

# Única lista dos pacotes do Debian 12 necessários para compilar, testar e rodar.
RF_PACOTES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-mysql qt6-translations-l10n qt6-svg-dev
  mariadb-server mariadb-client
  libxlsxwriter-dev pxlib-dev libsodium-dev libmariadb-dev libharfbuzz-dev zlib1g-dev libisal-dev
  libssl-dev libxml2-dev libxmlsec1-dev xmlsec1 openssl
  libzint-dev libqrencode-dev
  xvfb xauth imagemagick poppler-utils zbar-tools
  cups-client cups-daemon dpkg-dev desktop-file-utils
  fonts-dejavu-core fonts-liberation fonts-noto-core fonts-symbola adwaita-icon-theme
)

rf_msg() { printf '==> %s\n' "$*" >&2; }
rf_aviso() { printf 'AVISO: %s\n' "$*" >&2; }
rf_morre() {
  printf 'ERRO: %s\n' "$*" >&2
  exit 1
}

# Lista, um por linha, os pacotes de RF_PACOTES que não estão instalados.
# Uma só chamada ao dpkg-query: quando está tudo instalado isto leva milissegundos.
rf_pacotes_faltando() {
  local -A instalado=()
  local status nome p
  while IFS='|' read -r status nome; do
    [[ "$status" == "install ok installed" ]] && instalado["$nome"]=1
  done < <(dpkg-query -W -f='${Status}|${Package}\n' "${RF_PACOTES[@]}" 2>/dev/null || true)
  for p in "${RF_PACOTES[@]}"; do
    [[ -n "${instalado[$p]:-}" ]] || printf '%s\n' "$p"
  done
}

# Instala o que faltar; não toca no apt quando está tudo lá.
rf_instala_pacotes() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    rf_aviso "dpkg-query ausente (não é Debian?); instale à mão: ${RF_PACOTES[*]}"
    return 0
  fi
  local faltam=()
  mapfile -t faltam < <(rf_pacotes_faltando)
  ((${#faltam[@]} == 0)) && return 0

  local comoRoot=()
  if ((EUID != 0)); then
    command -v sudo >/dev/null 2>&1 ||
      rf_morre "faltam pacotes e este usuário não é root; rode como root: apt-get install ${faltam[*]}"
    comoRoot=(sudo)
  fi
  rf_msg "Instalando pacotes: ${faltam[*]}"
  "${comoRoot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${comoRoot[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${faltam[@]}"
}

# Configura (Ninja, Release) e compila em build/: os alvos dados (por
# exemplo só o programa, "rodafrete") ou, sem argumentos, tudo (testes e
# benchmarks inclusive).
rf_compila() {
  local alvos=()
  (($# > 0)) && alvos=(--target "$@")
  local config=(-S "$RF_RAIZ" -B "$RF_BUILD" -DCMAKE_BUILD_TYPE=Release)
  # Uma pasta build/ já configurada guarda o gerador dela; repetir -G com
  # outro gerador faria o cmake recusar, então só o passamos na primeira vez.
  [[ -f "$RF_BUILD/CMakeCache.txt" ]] || config+=(-G Ninja)
  rf_msg "Compilando (Release) em $RF_BUILD"
  cmake "${config[@]}" >/dev/null
  cmake --build "$RF_BUILD" "${alvos[@]}"
}

# Gera uma senha aleatória só com dígitos hexadecimais (segura dentro de
# literais SQL e do .ini, sem escapes).
rf_gera_senha() {
  if command -v openssl >/dev/null 2>&1; then
    openssl rand -hex 24
  else
    od -An -N24 -tx1 /dev/urandom | tr -d ' \n'
    echo
  fi
}
