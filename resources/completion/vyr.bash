# Completion of vyr's options and files for bash (with bash-completion); installed as
# share/bash-completion/completions/vyr, loaded the first time vyr is completed.

_vyr() {
    local cur prev words cword
    _init_completion || return

    # The files an option's value names.
    case $prev in
        --pdf) _filedir pdf; return ;;
        --csv) _filedir csv; return ;;
        --export-1c | --import-1c) _filedir txt; return ;;
        --import-banks) _filedir 'xml|zip|dbf'; return ;;
        --to) _filedir -d; return ;;
        --copies) return ;;
    esac

    # The options from the program's own list, so that they are always the program's.
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '$(_parse_help "$1")' -- "$cur"))
        return
    fi

    # The arguments of the command given earlier on the line; documents otherwise.
    local word
    for word in "${words[@]:1:cword-1}"; do
        case $word in
            --from-qr) _filedir 'png|jpg|jpeg|tif|tiff|bmp|pdf'; return ;;
            --import-statement) _filedir txt; return ;;
            --reindex) _filedir -d; return ;;
            --report) return ;;
        esac
    done
    _filedir kyd
} &&
    complete -F _vyr vyr
