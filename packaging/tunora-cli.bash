# bash completion for tunora-cli: its commands, --directory's values and,
# where a command takes one, a folder or --seconds.
_tunora_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="genres quick-genres audience list search playing-now playlist resolve record play song"

    if [[ $prev == --directory ]]; then
        COMPREPLY=($(compgen -W "radio-browser icecast sample" -- "$cur"))
        return
    fi

    # The command is the first word after the optional --directory VALUE.
    local i=1 command=
    if [[ ${COMP_WORDS[1]} == --directory ]]; then
        i=3
    fi
    ((COMP_CWORD > i)) && command=${COMP_WORDS[i]}

    if [[ -z $command ]]; then
        if ((i == 1)); then
            COMPREPLY=($(compgen -W "--directory --help $commands" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi

    case $command in
    record)
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--seconds" -- "$cur"))
        elif ((COMP_CWORD == i + 2)); then
            COMPREPLY=($(compgen -d -- "$cur"))
        fi
        ;;
    play)
        [[ $cur == -* ]] && COMPREPLY=($(compgen -W "--seconds" -- "$cur"))
        ;;
    esac
}
complete -o default -F _tunora_cli tunora-cli
