#!/usr/bin/python3
"""Prints every AT-SPI event a screen reader would present from the programs' announcements, one a
line: the event, the role, the name and the description of its source, flushed at once.

  atspi_listener.py OUTPUT_FILE
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

EVENTS = (
    "object:state-changed:focused",
    "object:state-changed:showing",
    "object:property-change:accessible-description",
)


def main():
    out = open(sys.argv[1], "w", buffering=1, encoding="utf-8")

    def seen(event):
        source = event.source
        try:
            role = source.get_role_name()
            name = source.get_name() or ""
            description = source.get_description() or ""
        except gi.repository.GLib.Error:
            return
        if event.type.endswith(("focused", "showing")) and not event.detail1:
            return
        out.write("%s|%s|%s|%s\n" % (event.type, role, name, description))

    listener = Atspi.EventListener.new(seen)
    for kind in EVENTS:
        listener.register(kind)
    out.write("listening\n")
    Atspi.event_main()


if __name__ == "__main__":
    main()
