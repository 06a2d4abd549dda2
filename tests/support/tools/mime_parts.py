#!/usr/bin/env python3
"""Reads one e-mail message with Python's email package and describes it:
line 1 the top-level content type, line 2 its boundary (or "-"), line 3
the decoded subject, then one line per leaf part:
"<content type>\t<name or ->\t<file>", its decoded content saved in that
file of the output folder."""
import email
import email.header
import email.policy
import sys

with open(sys.argv[1], "rb") as source:
    message = email.message_from_binary_file(source, policy=email.policy.compat32)
out = sys.argv[2]
lines = [message.get_content_type(), message.get_boundary() or "-",
         str(email.header.make_header(email.header.decode_header(message.get("Subject", ""))))]
for number, part in enumerate(p for p in message.walk() if not p.is_multipart()):
    path = "%s/part%d" % (out, number)
    with open(path, "wb") as target:
        target.write(part.get_payload(decode=True) or b"")
    lines.append("%s\t%s\t%s" % (part.get_content_type(), part.get_param("name") or "-", path))
print("\n".join(lines))
