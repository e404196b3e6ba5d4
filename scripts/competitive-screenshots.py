#!/usr/bin/env python3
# Screenshots of the competitive screens (arena page joined and collected, ladders, last
# matches, the demotion panel, the draft) at 540x960 and 1000x600, drawn offscreen by a
# headless client driven through the automation interface against a fresh quorlin-server
# on loopback (with its bots and a tournament of TYPE started by the operator):
#     python3 scripts/competitive-screenshots.py OUT [TYPE] [PORT]
import json, subprocess, sys, time, os, shutil
ROOT=os.path.dirname(os.path.dirname(os.path.abspath(__file__))); B=ROOT+'/build'
OUT=os.path.abspath(sys.argv[1]); os.makedirs(OUT, exist_ok=True)
PORT=int(sys.argv[3]) if len(sys.argv)>3 else 19801; ROOM=PORT+1
data=OUT+'/server-data'; cdata=OUT+'/client-data'
conf=OUT+'/client.toml'
open(conf,'w').write('room_service = "ws://127.0.0.1:%d/"\n'%ROOM)
def admin(*args):
    r=subprocess.run([B+'/services/quorlin-server','--config',ROOT+'/config/quorlin-server.toml','--data-dir',data,
        '--content',ROOT+'/config/content','--card-list',ROOT+'/assets/CardList.xml','--stage-list',ROOT+'/assets/StageList.txt','--log-level','error']+list(args),capture_output=True,text=True)
    print('admin',args,r.stdout.strip()[:400],r.stderr.strip()[:300]); return r.stdout
class Client:
    def __init__(self, folder, size=None):
        self.p=subprocess.Popen([B+'/client/app/quorlin','--headless','--automation','--data-dir',folder,
            '--server','http://127.0.0.1:%d/quorlin_php/'%PORT,'--config',conf,'--log-level','error'],stdin=subprocess.PIPE,stdout=subprocess.PIPE,text=True)
    def ask(self,cmd):
        self.p.stdin.write(json.dumps(cmd)+'\n'); self.p.stdin.flush()
        return json.loads(self.p.stdout.readline())
    def run(self,s):
        for i in range(int(s*10)):
            self.ask({'cmd':'run','seconds':0.1}); time.sleep(0.02)
    def shot(self,name):
        for w,h in [(540,960),(1000,600)]:
            print(self.ask({'cmd':'screenshot','file':OUT+'/%s_%dx%d.png'%(name,w,h),'width':w,'height':h}))
def main():
    
    shutil.rmtree(data,ignore_errors=True); shutil.rmtree(cdata,ignore_errors=True)
    srv=subprocess.Popen([B+'/services/quorlin-server','--config',ROOT+'/config/quorlin-server.toml','--data-dir',data,
        '--content',ROOT+'/config/content','--card-list',ROOT+'/assets/CardList.xml','--stage-list',ROOT+'/assets/StageList.txt','--port',str(PORT),'--room-port',str(ROOM),'--admin-port','0',
        '--listen','127.0.0.1','--public-base','http://127.0.0.1:%d'%PORT,'--no-rate-limits','--log-level','warn'])
    time.sleep(1.5)
    try:
        admin('start-tournament', sys.argv[2] if len(sys.argv)>2 else '4')
        c=Client(cdata)
        print(c.ask({'cmd':'prefs','set':{'TutorialGame':1,'TutorialExpanion':1}}))
        c.run(1)
        c.ask({'cmd':'type','path':'RegisterInput','text':'Marla'})
        print(c.ask({'cmd':'click','path':'RegisterButton'}))
        c.run(3)
        print(c.ask({'cmd':'scene'}))
        for p in ['PanelTutorial','PanelMail']:
            q=c.ask({'cmd':'query','path':p}); print(p,q.get('activeInHierarchy'))
        print(c.ask({'cmd':'click','path':'PanelAlert/Panel/ButtonOk'})); c.run(1)
        print(c.ask({'cmd':'click','path':'ButtonArenaPage'}))
        c.run(2)
        c.shot('arena_open')
        print(c.ask({'cmd':'click','path':'ButtonTournament'}))
        c.run(2)
        c.shot('arena_joined')
        print(c.ask({'cmd':'click','path':'ButtonLadders'})); c.run(2)
        c.shot('ladders')
        print(c.ask({'cmd':'click','path':'ButtonStats'})); c.run(2)
        c.shot('ladders_stats')
        print(c.ask({'cmd':'click','path':'PanelLadders/Panel/ButtonClose'})); c.run(0.5)
        print(c.ask({'cmd':'prefs','set':{'Prodemote':-1}}))
        print(c.ask({'cmd':'click','path':'ButtonLobby'})); c.run(1)
        print(c.ask({'cmd':'focus','focused':False})); print(c.ask({'cmd':'focus','focused':True}))
        c.run(8)
        c.shot('demoted')
        print(c.ask({'cmd':'click','path':'PanelProdemoted/Panel/ButtonClose'})); c.run(0.5)
        print(c.ask({'cmd':'click','path':'ButtonArenaPage'})); c.run(3)
        print('status', c.ask({'cmd':'query','path':'ButtonTournament/Label'}).get('text'))
        print(c.ask({'cmd':'click','path':'ButtonTournament'}))
        for i in range(30):
            c.run(1)
            if c.ask({'cmd':'query','path':'DraftPanel'}).get('activeInHierarchy'): break
        print('scene', c.ask({'cmd':'scene'}))
        c.run(1)
        c.shot('draft')
        c.ask({'cmd':'quit'})
    finally:
        srv.terminate(); srv.wait()
main()
