#!/usr/bin/env python3
"""Checks what Documentation/security.md says the tool does, and does not, outside its own process.

Usage: security_test.py QEREFINE [unittest argument...]
"""
import contextlib
import os
import pathlib
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import unittest

RETAIL = pathlib.Path(__file__).resolve().parents[2] / "Examples" / "retail"
QUESTION = ["sales", "category"]
SCRIPT = """
CREATE TABLE a (x int PRIMARY KEY);
ATTACH DATABASE '{folder}/made' AS made;
CREATE TABLE made.t (x);
VACUUM INTO '{folder}/made';
SELECT load_extension('{folder}/made');
SELECT writefile('{folder}/made', 'x');
COPY a TO PROGRAM 'touch {folder}/made';
COPY a TO '{folder}/made';
SELECT * FROM a INTO OUTFILE '{folder}/made';
EXEC xp_cmdshell 'touch {folder}/made';
\\! touch {folder}/made
\\i {folder}/other.sql
.shell touch {folder}/made
!touch {folder}/made
SOURCE {folder}/other.sql;
CREATE TABLE b (x int REFERENCES a(x));
"""


class Security(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))

    def run_tool(self, *arguments, before=(), **more):
        return subprocess.run([*before, TOOL, *map(str, arguments)], capture_output=True, check=False,
                              timeout=120, **more)

    def list_commands(self):
        database = self.folder / "a.db"
        with contextlib.closing(sqlite3.connect(database)) as opened:
            opened.execute("CREATE TABLE a (x PRIMARY KEY)")
        model = RETAIL / "model.json"
        output = "html" if shutil.which("dot") else "text"
        return [("path", model, *QUESTION, "--format", output), ("check", model),
                ("batch", model, RETAIL / "requests.jsonl", "--jobs", "2"), ("import", database),
                ("import", RETAIL / "warehouse.sql"), ("export", model, "--to", "ossie")]

    @unittest.skipUnless(shutil.which("strace"), "strace is not installed")
    def test_only_graphviz_is_started_and_nothing_is_sent(self):
        trace = self.folder / "trace"
        for command in self.list_commands():
            run = self.run_tool(*command, before=["strace", "-f", "-qq", "-s", "4096", "-o", trace, "-e",
                                                  "trace=execve,execveat,socket,connect"])
            if not trace.exists() or "ptrace" in run.stderr.decode():
                self.skipTest("processes cannot be traced here")
            calls = trace.read_text(encoding="utf-8")
            # The parts of a path are tried in their order until one has the program.
            started = re.findall(r'execve\("([^"]*)", \["([^"]*)"', calls)
            self.assertLessEqual({(pathlib.Path(path).name, name) for path, name in started},
                                 {(TOOL.name, str(TOOL)), ("dot", "dot")})
            self.assertIn(str(TOOL), {name for _, name in started})
            self.assertNotRegex(calls, r"execveat\(|connect\(|AF_INET")

    @unittest.skipUnless(shutil.which("unshare") and subprocess.run(
        ["unshare", "-rn", "true"], check=False, capture_output=True).returncode == 0,
        "processes cannot be cut off from the network here")
    def test_needs_no_network(self):
        for command in self.list_commands()[:2]:
            self.assertEqual(self.run_tool(*command, before=["unshare", "-rn"]).stdout,
                             self.run_tool(*command).stdout)

    def test_scripts_are_read_and_not_run(self):
        script = self.folder / "script.sql"
        script.write_text(SCRIPT.format(folder=self.folder), encoding="utf-8")
        for dialect in ("postgresql", "mysql", "sqlserver", "oracle", "sqlite"):
            run = self.run_tool("import", "sql", script, "--from", dialect, cwd=self.folder)
            self.assertIn(run.returncode, (0, 3), run.stderr)
            self.assertEqual(os.listdir(self.folder), ["script.sql"])

    def test_databases_stay_as_they_are(self):
        database = self.folder / "a.db"
        with contextlib.closing(sqlite3.connect(database)) as opened:
            opened.execute("CREATE TABLE a (x PRIMARY KEY)")
        before = database.read_bytes(), database.stat().st_mtime_ns
        for command in ("import", "check", "facts"):
            self.run_tool(command, database)
        self.assertEqual((database.read_bytes(), database.stat().st_mtime_ns), before)
        self.assertEqual(os.listdir(self.folder), ["a.db"])

    def test_passwords_in_urls_are_refused_and_not_shown(self):
        for url in ("postgresql://me:SECRET@localhost/db", "mysql://me:SECRET@localhost/db",
                    "postgresql://localhost/db?password=SECRET", "odbc:DSN=x;PWD=SECRET"):
            run = self.run_tool("facts", url)
            self.assertNotEqual(run.returncode, 0)
            self.assertNotIn("SECRET", (run.stdout + run.stderr).decode(), url)

    def test_large_files_are_refused(self):
        file = self.folder / "large.json"
        with open(file, "wb") as large:
            large.truncate(64 * 2 ** 20 + 1)
        run = self.run_tool("facts", file)
        self.assertEqual(run.returncode, 3)
        self.assertLess(len(run.stderr), 1000)


if __name__ == "__main__":
    TOOL = pathlib.Path(sys.argv.pop(1)).resolve()
    unittest.main()
