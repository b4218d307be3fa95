# bash completion for calpick. The options come from calpick's own --help, so that the
# completion offers exactly what the installed calpick takes.
_calpick() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local help
  help=$("${COMP_WORDS[0]}" --help 2>/dev/null) || return
  case $prev in
    --script | --screenshot | --dump | --window-icon)
      COMPREPLY=($(compgen -f -- "$cur"))
      return ;;
    --forms)
      COMPREPLY=($(compgen -d -- "$cur"))
      return ;;
    --scale)
      COMPREPLY=($(compgen -W "1 2" -- "$cur"))
      return ;;
    --week-start)
      COMPREPLY=($(compgen -W "sunday monday tuesday wednesday thursday friday saturday" -- "$cur"))
      return ;;
    --locale)
      COMPREPLY=($(compgen -W "$(locale -a 2>/dev/null)" -- "$cur"))
      return ;;
  esac
  # Any other option with a value (--date=DATE in the help) takes free text.
  if [[ $prev == --* ]] && grep -q -- "$prev=" <<<"$help"; then
    return
  fi
  if [[ $cur == -* ]]; then
    local options
    options=$(sed -n 's/^ *\(-h, \)\{0,1\}\(--[a-z-]*\).*/\2/p' <<<"$help")
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  fi
}
complete -F _calpick calpick
