#!/usr/bin/env python3
"""libzvm on a real JVM (java -Xcheck:jni; any JNI warning fails the test)
against the model virtual machine: each scenario of the driver ZvmCheck runs
in its own JVM, and the type mismatches that must end the JVM run in JVMs of
their own, checked for their message and exit status."""
import os
import subprocess
import tempfile
import unittest

BUILD = os.environ["KIT_BINARY_DIR"]
JAVA = os.environ.get("KIT_JAVA", "java")
LIBRARY_PATH = ":".join(os.path.join(BUILD, d) for d in ("zvm", os.path.join("platform", "zvm")))
JARS = ":".join(os.path.join(BUILD, "java", "zvm", j) for j in ("zentrivm.jar", "zvmmodel.jar", "zvmcheck.jar"))
MISMATCH = "FATAL ERROR in native method: gc policy attribute type mismatch"




def jvm_environment():
    env = dict(os.environ)
    # The model machine comes first, as the virtual machine's own functions would.
    preload = [os.environ["KIT_ZVM_MODEL"]]
    runtime = os.environ.get("KIT_ASAN_RUNTIME")
    if runtime:
        # The JVM catches SIGSEGV for its own null checks, and keeps memory
        # to the end by design: ASan must leave both alone.
        preload.insert(0, runtime)
        env["ASAN_OPTIONS"] = "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0"
    env["LD_PRELOAD"] = " ".join(preload)
    return env


def run(scenario, jars=JARS):
    # No core file: a fatal JNI error then ends the JVM with status 1. No
    # performance-data file in /tmp, and whatever a crash writes goes to a
    # working directory of the run's own.
    with tempfile.TemporaryDirectory(prefix="zvm-jvm-") as work:
        return subprocess.run([JAVA, "-Xcheck:jni", "-XX:-CreateCoredumpOnCrash", "-XX:-UsePerfData",
                               "-Djava.library.path=" + LIBRARY_PATH, "-cp", jars, "ZvmCheck", scenario],
                              capture_output=True, text=True, timeout=120, cwd=work, env=jvm_environment())


class Scenarios(unittest.TestCase):
    def test_scenarios(self):
        for scenario in ("areas", "properties", "collections", "waiters", "contents"):
            with self.subTest(scenario=scenario):
                result = run(scenario)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertNotIn("WARNING", result.stdout + result.stderr)
                self.assertNotIn("runtime error", result.stderr)
                self.assertEqual(result.stdout.strip(), "ok " + scenario)

    def test_failed_init_leaves_its_exception(self):
        # A GCPolicy without backPtr ahead of the real one on the class path.
        broken = os.path.join(BUILD, "java", "zvm", "zvmbroken.jar")
        result = run("init-failure", broken + ":" + JARS)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotIn("WARNING", result.stdout + result.stderr)
        self.assertEqual(result.stdout.strip(), "ok init-failure")

    def test_type_mismatch_ends_the_jvm(self):
        for scenario in ("fatal-class-property", "fatal-set-string", "fatal-set-primitive", "fatal-set-policy"):
            with self.subTest(scenario=scenario):
                result = run(scenario)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(MISMATCH, result.stdout + result.stderr)
                self.assertNotIn("ok " + scenario, result.stdout)
                self.assertNotIn("WARNING", result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
